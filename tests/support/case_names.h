// Names for the cases of parameterised tests, so that each test's name says its case.
#pragma once

#include <gtest/gtest.h>
#include <string>

// `words` as a name: every word capitalised and joined, only letters and digits kept
// ("blanks around key and value" gives "BlanksAroundKeyAndValue").
std::string caseName(const char *words);

// The name generator (last argument of INSTANTIATE_TEST_SUITE_P) for cases that carry a `what`.
struct CaseNameFromWhat
{
    template<class Case> std::string operator()(const ::testing::TestParamInfo<Case> &info) const
    {
        return caseName(info.param.what);
    }
};
