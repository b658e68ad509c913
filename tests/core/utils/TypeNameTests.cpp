/*
 * Checks that typeName spells a type with its namespaces and template arguments, and that its
 * template form and its type_info form return the very same stored text.
 */
#include <gtest/gtest.h>

#include "core/utils/Bindable.h"
#include "core/utils/TypeName.h"

namespace Blendora::Game::Services {
class ConfigsService {};
}  // namespace Blendora::Game::Services

using Blendora::Core::Utils::typeName;

TEST(TypeName, FullNameWithNamespaceInCppForm) {
    EXPECT_EQ(typeName<Blendora::Game::Services::ConfigsService>(), "Blendora::Game::Services::ConfigsService");
    EXPECT_EQ(typeName<Blendora::Core::Utils::Bindable<int>>(), "Blendora::Core::Utils::Bindable<int>");
    EXPECT_EQ(&typeName<int>(), &typeName(typeid(int)));  // one cached text per type
}
