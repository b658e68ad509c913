/*
 * Plain in-memory state behind IInfoParameters: a setter overwrites one field, and nothing is
 * checked, derived or announced. A new object is unblocked and of type Regular, with empty texts,
 * until its owner fills it in.
 */
#pragma once
#include <utility>

#include "core/field/IInfoParameters.h"

namespace Blendora::Core::FieldElements {

class InfoParameters final : public IInfoParameters {
public:
    GridPoint LogicPosition() const override { return _logicPosition; }
    void SetLogicPosition(GridPoint point) override { _logicPosition = point; }
    bool IsBlocked() const override { return _isBlocked; }
    void SetIsBlocked(bool blocked) override { _isBlocked = blocked; }
    Configs::Types::ElementType Type() const override { return _type; }
    void SetType(Configs::Types::ElementType type) override { _type = type; }
    // Refers to the stored text, so it shows later SetName calls and must not outlive this object.
    const std::string& Name() const override { return _name; }
    void SetName(std::string name) override { _name = std::move(name); }
    const std::string& Description() const override { return _description; }
    void SetDescription(std::string description) override { _description = std::move(description); }

private:
    GridPoint _logicPosition;
    bool _isBlocked = false;
    Configs::Types::ElementType _type = Configs::Types::ElementType::Regular;
    std::string _name;
    std::string _description;
};

}  // namespace Blendora::Core::FieldElements
