/*
 * Checks that a problem's text is its bare number, and that a random draw adds an "A" only where
 * edition().number is 1.
 */
#include <gtest/gtest.h>

#include <string>

#include "sim/edition.h"
#include "sim/growth_model.h"
#include "sim/trial_record.h"

namespace {

std::string text_of(int16_t problem, bool at_random) {
    dados_aluno record{};
    problem_text(problem, at_random, record.prob, sizeof record.prob);
    return record.prob;
}

TEST(ProblemText, RandomDrawIsMarkedOnlyInTheFirstEdition) {
    EXPECT_EQ(text_of(3, false), "3");
    EXPECT_EQ(text_of(6, false), "6");
    EXPECT_EQ(text_of(3, true), edition().number == 1 ? "3A" : "3");
}

}  // namespace
