// The page range of the printer dialog as it is handed to GTK: the pages it names, in order, each
// once. (The print command's own runs through the dialog are tested with the printouts.)
#include "printjob.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(PageRanges, TheRangeTypedIsWrittenInOrderWithEachPageOnce) {
    struct Case {
        const char* typed;
        const char* ordered;
    };
    const Case cases[] = {
        {"", ""},           {"2-3", "2-3"},
        {"1,3-4", "1,3-4"}, {"3-4,1", "1,3-4"},
        {"1-3,2-4", "1-4"}, {"4,3,2", "2-4"},
        {"2,2", "2"},       {" 5 - 7 ; 1 : 9", "1,5-7,9"},
        {"5-,2", "2,5-"},   {"3,5-,7-9", "3,5-"},
        {"-3,6", "1-3,6"},  {"4-2", "4"},  // an end before its start is the start
        {"0,x,7", "1,7"},                  // no page number, or 0, is page 1 as GTK reads it
        {"1,,4", "1,4"},                   // an empty range is page 1 too
    };
    for (const Case& c : cases) EXPECT_EQ(OrderedPageRanges(c.typed), c.ordered) << c.typed;
}

}  // namespace
