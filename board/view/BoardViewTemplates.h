#pragma once
// Registers the board screen's templates under the paths the board's factories and the
// configuration name: the board view "Prefabs/Field/FieldContainer", the cells
// "Prefabs/Field/FieldCellEven" and "Prefabs/Field/FieldCellOdd", the element views
// "Prefabs/Field/FieldElement" and "Prefabs/Field/FieldGeneratorElement", and the art's
// icon and currency templates. They replace a headless board's templates under the same
// paths.
namespace Blendora::Game::Field {

class BoardViewTemplates {
public:
    static constexpr const char* FieldViewPath = "Prefabs/Field/FieldContainer";
    static constexpr const char* EvenCellPath = "Prefabs/Field/FieldCellEven";
    static constexpr const char* OddCellPath = "Prefabs/Field/FieldCellOdd";
    static constexpr const char* ElementPath = "Prefabs/Field/FieldElement";
    static constexpr const char* GeneratorElementPath = "Prefabs/Field/FieldGeneratorElement";

    static constexpr float CellSpacing = 8.0f;
    static constexpr int ElementSortingOrder = 1;

    static void Register();
};

}  // namespace Blendora::Game::Field
