#pragma once
// Names for value-parameterised test cases made from how a case prints (its PrintTo), so the
// test list reads "3_woodpine_501" instead of a case's index or its raw bytes. Test names may
// hold only letters, digits and underscores; the index in front keeps them unique.
#include <gtest/gtest.h>

#include <cctype>
#include <string>

namespace testing_support {

struct PrintedParamName {
    template <typename Param>
    std::string operator()(const ::testing::TestParamInfo<Param>& info) const {
        const std::string printed = ::testing::PrintToString(info.param);
        std::string name = std::to_string(info.index);
        for (const char c : printed) {
            if (name.size() >= 40) break;
            const bool word = std::isalnum(static_cast<unsigned char>(c)) != 0;
            if (word) {
                name += c;
            } else if (name.back() != '_') {
                name += '_';
            }
        }
        while (name.back() == '_') name.pop_back();
        return name;
    }
};

}  // namespace testing_support
