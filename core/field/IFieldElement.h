#pragma once
// A board or inventory element at run time: six replaceable parameter blocks. A block that
// does not apply is absent (null): a regular element has no generator, opening or produce
// block, and an open generator has no opening block. Elements are shared by the board
// model, the views and messages, so they travel as FieldElementPtr.
#include <memory>
#include <string>

#include "core/field/IConfigParameters.h"
#include "core/field/IGeneratorOpenParameters.h"
#include "core/field/IGeneratorParameters.h"
#include "core/field/IInfoParameters.h"
#include "core/field/IProduceParameters.h"
#include "core/field/IProducedByParameters.h"

namespace Blendora::Core::FieldElements {

class IFieldElement {
public:
    virtual ~IFieldElement() = default;

    virtual const std::shared_ptr<IConfigParameters>& ConfigParameters() const = 0;
    virtual void SetConfigParameters(std::shared_ptr<IConfigParameters> block) = 0;
    virtual const std::shared_ptr<IInfoParameters>& InfoParameters() const = 0;
    virtual void SetInfoParameters(std::shared_ptr<IInfoParameters> block) = 0;
    virtual const std::shared_ptr<IGeneratorParameters>& GeneratorParameters() const = 0;
    virtual void SetGeneratorParameters(std::shared_ptr<IGeneratorParameters> block) = 0;
    virtual const std::shared_ptr<IGeneratorOpenParameters>& GeneratorOpenParameters() const = 0;
    virtual void SetGeneratorOpenParameters(std::shared_ptr<IGeneratorOpenParameters> block) = 0;
    virtual const std::shared_ptr<IProduceParameters>& ProduceParameters() const = 0;
    virtual void SetProduceParameters(std::shared_ptr<IProduceParameters> block) = 0;
    virtual const std::shared_ptr<IProducedByParameters>& ProducedByParameters() const = 0;
    virtual void SetProducedByParameters(std::shared_ptr<IProducedByParameters> block) = 0;

    // "Type: Generator, Pos: (Row: 2, Column: 3), Blocked: False"
    virtual std::string ToString() const = 0;
};

using FieldElementPtr = std::shared_ptr<IFieldElement>;

}  // namespace Blendora::Core::FieldElements
