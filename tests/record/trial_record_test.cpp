#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

#include "sim/history_file.h"
#include "sim/trial_record.h"

namespace {

std::string three_decimals(double value, std::size_t size = 16) {
    char text[16];
    three_decimal_text(value, text, size);
    return text;
}

TEST(ThreeDecimalText, RoundsTheStoredDoubleWithHalvesAwayFromZero) {
    const struct {
        double value;
        const char *text;
    } cases[] = {
        {1.5625, "1.563"},  // an exact half in binary: away from zero
        {2.0625, "2.063"},
        {1.6275, "1.627"},  // the double lies just below 1.6275
        {7.8774999999999995, "7.877"},
        {7.8775, "7.878"},  // this double lies just above
        {5.25, "5.250"},
        {std::nextafter(1.0, 2.0), "1.000"},
        {1.0005, "1.000"},  // its double lies below the half
        {9.9994, "9.999"},
        {7.76, "7.760"},
        {0.0, "0.00"},  // an empty score place: no integer digits, three decimals
    };
    for (const auto &c : cases) EXPECT_EQ(three_decimals(c.value), c.text) << c.value;
}

TEST(ThreeDecimalText, NeverWritesPastTheGivenSize) {
    EXPECT_EQ(three_decimals(7.312326, 3), "7.");
    EXPECT_EQ(three_decimals(7.312326, 6), "7.312");
    EXPECT_EQ(three_decimals(12.5, 16), "1.2500");  // the point always follows the first digit
}

TEST(SetField, CutsToTheWidthAndClearsBehindTheTerminator) {
    dados_aluno record{};
    set_field(record.nome, sizeof record.nome, "Maria Conceicao dos Santos Pereira");
    set_field(record.nome, sizeof record.nome, "Ana");
    EXPECT_STREQ(record.nome, "Ana");
    for (std::size_t i = 3; i < sizeof record.nome; ++i) ASSERT_EQ(record.nome[i], '\0') << i;

    const std::string name35(35, 'x');
    set_field(record.nome, sizeof record.nome, (name35 + "yyyy").c_str());
    EXPECT_EQ(std::string(record.nome), name35);
    EXPECT_EQ(record.nome[35], '\0');
    EXPECT_EQ(record.ingr_A[0], '\0') << "the next field is untouched";
}

}  // namespace
