/*
 * Checks the plain validation functions behind the configuration tabs without any window. They
 * turn amount text into fixed units and port text into a number, test single e-mail addresses and
 * carrier domains, and map the stored authentication words. Each test walks a table of inputs and
 * streams the input when a check fails.
 */
#include <gtest/gtest.h>

#include "config/ConfigRules.h"

namespace tavolin::config {
namespace {

// Units carry four implied decimals: "150" gives 1500000, and " 0.5 " gives 5000 after trimming.
// Empty text, letters, three decimals, signs, grouping commas, a lone dot and twenty digits that
// overflow are all refused.
TEST(ConfigRules, AmountsHaveAtMostTwoDecimalsAndNoSign) {
    const struct {
        const char* text;
        std::optional<qint64> units;
    } cases[] = {{"150", 1500000},   {"1234.56", 12345600}, {" 0.5 ", 5000},     {".25", 2500},
                 {"0", 0},           {"", std::nullopt},    {"12a", std::nullopt}, {"1.234", std::nullopt},
                 {"-5", std::nullopt}, {"+5", std::nullopt}, {"1,000", std::nullopt}, {".", std::nullopt},
                 {"99999999999999999999", std::nullopt}};
    for (const auto& c : cases) {
        const auto m = parseAmount(QString::fromUtf8(c.text));
        // Presence is asserted first, so the expected units are only dereferenced when both sides
        // hold a value.
        ASSERT_EQ(m.has_value(), c.units.has_value()) << c.text;
        if (m) {
            EXPECT_EQ(m->units(), *c.units) << c.text;
        }
    }
}

// Empty text is accepted as 0, meaning no port, yet a typed "0" is refused. Any value outside 1 to
// 65535, or any text that is not all digits, is refused.
TEST(ConfigRules, PortsAreWholeNumbersInRangeOrEmpty) {
    const struct {
        const char* text;
        std::optional<int> port;
    } cases[] = {{"", 0},     {"25", 25},           {"65535", 65535},     {"0", std::nullopt},
                 {"65536", std::nullopt}, {"2.5", std::nullopt}, {"-1", std::nullopt}, {"587x", std::nullopt},
                 {"9999999999", std::nullopt}};
    for (const auto& c : cases) EXPECT_EQ(parsePort(QString::fromUtf8(c.text)), c.port) << c.text;
}

// One address needs text on both sides of a single @, with no spaces, commas or line breaks. A
// carrier domain must start with @, have text after it and contain no spaces.
TEST(ConfigRules, ARecipientIsOneAddressAndADomainStartsWithAt) {
    for (const char* good : {"gm@harbor.test", "a.b+c@x"})
        EXPECT_TRUE(isOneAddress(QString::fromUtf8(good))) << good;
    for (const char* bad : {"", "gm", "gm@", "@harbor.test", "gm@harbor.test, audit@harbor.test", "gm @harbor.test",
                            "gm@harbor.test\naudit@harbor.test", "gm@@harbor.test", "a@b@c"})
        EXPECT_FALSE(isOneAddress(QString::fromUtf8(bad))) << bad;
    EXPECT_TRUE(isCarrierDomain(QStringLiteral("@txt.att.net")));
    for (const char* bad : {"", "txt.att.net", "@", "@txt att.net", "x@txt.att.net"})
        EXPECT_FALSE(isCarrierDomain(QString::fromUtf8(bad))) << bad;
}

TEST(ConfigRules, AuthenticationWordsAreStoredAsTheMailSenderReadsThem) {
    // Lookup is exact: a word in a different case, or one not in the list, gives -1.
    EXPECT_EQ(authTypeWords(), (QStringList{"satDefault", "satNone", "satSASL", "SSL"}));
    EXPECT_EQ(authTypeIndex(QStringLiteral("SSL")), 3);
    EXPECT_EQ(authTypeIndex(QStringLiteral("ssl")), -1);
    EXPECT_EQ(authTypeIndex(QStringLiteral("satExplicitTLS")), -1);
}

}  // namespace
}  // namespace tavolin::config
