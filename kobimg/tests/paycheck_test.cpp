// The payment data judged before a creditor document is saved: which field the user is sent
// back to, and which refusals are errors rather than warnings. The messages themselves are
// checked through the page's save.
#include "paycheck.h"

#include <gtest/gtest.h>

namespace {

struct FieldCase {
    long mode;
    const wchar_t* account;
    const wchar_t* reference;
    const wchar_t* bic;
    CPaymentCheck::Field field;  // None: passes
    bool error;
};

TEST(PaymentCheck, TheFirstFailingFieldIsNamed) {
    const FieldCase cases[] = {
        {0, L"", L"", L"", CPaymentCheck::None, false},
        {0, L"010001628", L"", L"", CPaymentCheck::None, false},
        {0, L"010001629", L"", L"", CPaymentCheck::Account, false},
        // Account first, even when the reference is wrong too.
        {0, L"12345", L"12", L"", CPaymentCheck::Account, false},
        {0, L"010001628", L"210000000003139471430009018", L"", CPaymentCheck::Reference, true},
        {1, L"", L"", L"", CPaymentCheck::None, false},
        {1, L"CH9300762011623852957", L"", L"", CPaymentCheck::Bic, false},
        {1, L"CH9300762011623852957", L"", L"POFICHBEXXX", CPaymentCheck::None, false},
        {1, L"ch9300762011623852957", L"", L"POFICHBEXXX", CPaymentCheck::Account, false},
        // Check digits right, but longer than any country's IBAN (34): no IBAN.
        {1, L"DE341234567890123456789012345678901", L"", L"POFICHBEXXX", CPaymentCheck::Account,
         false},
        {3, L"DE341234567890123456789012345678901", L"", L"", CPaymentCheck::Account, false},
        {1, L"RU0204452560040702810412345678901", L"", L"X", CPaymentCheck::None, false},
        {2, L"CH4431999123000889012", L"123456789012345678901234567", L"", CPaymentCheck::None,
         false},
        {2, L"CH4431999123000889012", L"123456789012345678901234568", L"", CPaymentCheck::Reference,
         true},
        {2, L"", L"123456789012345678901234567", L"", CPaymentCheck::Account, false},
        // Fewer digits are the reference filled with zeros; more, or only zeros, are none.
        {2, L"CH4431999123000889012", L"123457", L"", CPaymentCheck::None, false},
        {2, L"CH4431999123000889012", L"0123456789012345678901234567", L"",
         CPaymentCheck::Reference, true},
        {2, L"CH4431999123000889012", L"0", L"", CPaymentCheck::Reference, true},
        {3, L"CH9300762011623852957", L"", L"", CPaymentCheck::None, false},
        {3, L"CH9300762011623852957", L"RF18539007547034", L"", CPaymentCheck::None, false},
        {3, L"CH9300762011623852957", L"RF19539007547034", L"", CPaymentCheck::Reference, true},
        // Short creditor references are references; an IBAN is not one.
        {3, L"CH9300762011623852957", L"RF68C", L"", CPaymentCheck::None, false},
        {3, L"CH9300762011623852957", L"RF57G", L"", CPaymentCheck::None, false},
        {3, L"CH9300762011623852957", L"RF18 5390 0754 7034", L"", CPaymentCheck::None, false},
        {3, L"CH9300762011623852957", L"DK5750510001322617", L"", CPaymentCheck::Reference, true},
        {7, L"qualsiasi", L"cosa", L"", CPaymentCheck::None, false},
    };
    for (const FieldCase& c : cases) {
        const CPaymentCheck check = CheckPaymentData(c.mode, c.account, c.reference, c.bic);
        SCOPED_TRACE(
            wxString::Format(L"mode %ld '%s' '%s' '%s'", c.mode, c.account, c.reference, c.bic)
                .utf8_string());
        EXPECT_EQ(check.ok, c.field == CPaymentCheck::None) << check.message;
        EXPECT_EQ(check.field, c.field);
        EXPECT_EQ(check.error, c.error);
        EXPECT_EQ(check.message.empty(), check.ok);
    }
}

TEST(PaymentCheck, AnIbanIsJudgedWithoutTheServer) {
    void* saved = m_pSQL;
    m_pSQL = nullptr;
    EXPECT_TRUE(CheckPaymentData(1, L"CH9300762011623852957", L"", L"POFICHBEXXX").ok);
    EXPECT_TRUE(CheckPaymentData(2, L"CH4431999123000889012", L"", L"").ok);
    const CPaymentCheck wrong = CheckPaymentData(1, L"CH9400762011623852957", L"", L"POFICHBEXXX");
    EXPECT_FALSE(wrong.ok);
    EXPECT_EQ(wrong.field, CPaymentCheck::Account);
    m_pSQL = saved;
}

}  // namespace
