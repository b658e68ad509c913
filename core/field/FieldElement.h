/*
 * Stores an element's six parameter blocks as shared pointers, all null until set. A setter
 * replaces the whole block, and passing null removes it. No setter touches another block, so the
 * caller keeps the combination consistent. The getters return references to the members: one kept
 * across a setter call shows the new block, and only a copied pointer keeps the old one alive.
 */
#pragma once
#include <utility>

#include "core/field/IFieldElement.h"

namespace Blendora::Core::FieldElements {

class FieldElement final : public IFieldElement {
public:
    const std::shared_ptr<IConfigParameters>& ConfigParameters() const override { return _config; }
    void SetConfigParameters(std::shared_ptr<IConfigParameters> block) override { _config = std::move(block); }
    const std::shared_ptr<IInfoParameters>& InfoParameters() const override { return _info; }
    void SetInfoParameters(std::shared_ptr<IInfoParameters> block) override { _info = std::move(block); }
    const std::shared_ptr<IGeneratorParameters>& GeneratorParameters() const override { return _generator; }
    void SetGeneratorParameters(std::shared_ptr<IGeneratorParameters> block) override { _generator = std::move(block); }
    const std::shared_ptr<IGeneratorOpenParameters>& GeneratorOpenParameters() const override { return _open; }
    // Passing null here is how a generator comes to have no opening block, the state that stands
    // for open.
    void SetGeneratorOpenParameters(std::shared_ptr<IGeneratorOpenParameters> block) override {
        _open = std::move(block);
    }
    const std::shared_ptr<IProduceParameters>& ProduceParameters() const override { return _produce; }
    void SetProduceParameters(std::shared_ptr<IProduceParameters> block) override { _produce = std::move(block); }
    const std::shared_ptr<IProducedByParameters>& ProducedByParameters() const override { return _producedBy; }
    void SetProducedByParameters(std::shared_ptr<IProducedByParameters> block) override {
        _producedBy = std::move(block);
    }

    std::string ToString() const override;

private:
    std::shared_ptr<IConfigParameters> _config;
    std::shared_ptr<IInfoParameters> _info;
    std::shared_ptr<IGeneratorParameters> _generator;
    std::shared_ptr<IGeneratorOpenParameters> _open;
    std::shared_ptr<IProduceParameters> _produce;
    std::shared_ptr<IProducedByParameters> _producedBy;
};

}  // namespace Blendora::Core::FieldElements
