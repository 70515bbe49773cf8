// Dates read as they are typed into a date field: the form of the field, a year of two digits as
// the year nearest today, and what is no date (a day its month lacks, a year of one or three
// digits, the year 0).
#include "typeddate.h"

#include <gtest/gtest.h>

namespace {

TEST(TypedDate, ATextIsReadAsTheDateTheUserMeansOrRefused) {
    const wxDateTime today(15, wxDateTime::Dec, 2026);
    const wxDateTime late(1, wxDateTime::Jul, 2080);
    const struct {
        const char* text;
        const char* format;
        const wxDateTime* today;
        const char* date;  // ISO; null: no date
    } cases[] = {
        {"15.03.2026", "%d.%m.%Y", &today, "2026-03-15"},
        {"1.3.2026", "%d.%m.%Y", &today, "2026-03-01"},
        {"15.03.26", "%d.%m.%Y", &today, "2026-03-15"},
        {"15.03.98", "%d.%m.%Y", &today, "1998-03-15"},
        {"01.01.00", "%d.%m.%Y", &today, "2000-01-01"},
        {"15.03.75", "%d.%m.%Y", &today, "2075-03-15"},
        {"15.03.76", "%d.%m.%Y", &today, "1976-03-15"},  // 50 years either way: the earlier
        {"15.03.29", "%d.%m.%y", &late, "2129-03-15"},
        {"15.03.30", "%d.%m.%y", &late, "2030-03-15"},
        {"29.02.24", "%d.%m.%Y", &today, "2024-02-29"},
        {"15.03.0026", "%d.%m.%Y", &today, "0026-03-15"},  // four digits: the year written
        {"03/15/26", "%m/%d/%y", &today, "2026-03-15"},
        {"15 March 2026", "%d %B %Y", &today, "2026-03-15"},  // read by the toolkit
        {"29.02.25", "%d.%m.%Y", &today, nullptr},
        {"31.02.2026", "%d.%m.%Y", &today, nullptr},
        {"15.03.202", "%d.%m.%Y", &today, nullptr},
        {"16.03.0", "%d.%m.%Y", &today, nullptr},
        {"16.03.0000", "%d.%m.%Y", &today, nullptr},
        {"16.03.6", "%d.%m.%Y", &today, nullptr},
        {"15.03.20261", "%d.%m.%Y", &today, nullptr},
        {"15.13.2026", "%d.%m.%Y", &today, nullptr},
        {"00.03.2026", "%d.%m.%Y", &today, nullptr},
        {"115.03.2026", "%d.%m.%Y", &today, nullptr},
        {"15-03-2026", "%d.%m.%Y", &today, nullptr},
        {"15.03.2026x", "%d.%m.%Y", &today, nullptr},
        {"15.03.", "%d.%m.%Y", &today, nullptr},
        {"", "%d.%m.%Y", &today, nullptr},
        {"15 March 0", "%d %B %Y", &today, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const wxDateTime before(1, wxDateTime::Jan, 1999);
        wxDateTime date = before;
        const bool read = ReadDateAsTyped(c.text, c.format, *c.today, &date);
        if (!c.date) {
            EXPECT_FALSE(read);
            EXPECT_TRUE(date.IsSameDate(before));
            continue;
        }
        ASSERT_TRUE(read);
        EXPECT_EQ(date.FormatISODate(), c.date);
    }
}

}  // namespace
