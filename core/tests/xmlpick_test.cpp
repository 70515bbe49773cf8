// The bounded XML reader: only the elements on the asked paths are kept (names without prefix,
// case ignored), texts and attributes come back trimmed, and what is beyond the bounds (depth,
// document type declarations, malformed text) is refused while reading.
#include "xmlpick.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(XmlPick, KeepsOnlyThePathsAskedFor) {
    XmlPick x({"Doc/List/Item/Name", "Doc/List/Item/Value"});
    const std::string text =
        "<?xml version=\"1.0\"?><p:doc xmlns:p=\"urn:x\"><p:LIST><junk><Item/></junk>"
        "<Item><Name> Uno </Name><Value cur=\" CHF \">1</Value><Other>zzz</Other></Item>"
        "<Note>n</Note><Item><Name>Due</Name></Item><!-- c --></p:LIST></p:doc>";
    ASSERT_EQ(x.Parse(text, 10), XmlPick::Ok);
    const XmlPick::Ref list = x.Root().Child("List");
    ASSERT_TRUE(list);
    const XmlPick::Ref first = list.Child("item");
    EXPECT_EQ(first.Child("Name").Text(), "Uno");
    EXPECT_EQ(first.Child("Value").Attribute("cur"), "CHF");
    EXPECT_FALSE(first.Child("Other"));
    EXPECT_EQ(first.Next().Child("Name").Text(), "Due");
    EXPECT_FALSE(first.Next().Next());
    EXPECT_FALSE(list.Child("Note"));
    // Doc, List, two items and their three kept children: nothing else is stored.
    EXPECT_EQ(x.KeptCount(), 7u);
    // A missing element gives missing elements and empty texts all the way down.
    EXPECT_EQ(XmlPick::Ref().Child("a").Next().Text(), "");
}

TEST(XmlPick, RefusesDepthDoctypeAndMalformedText) {
    XmlPick x({"Doc/A"});
    std::string deep = "<Doc>";
    for (int i = 0; i < 40; ++i) deep += "<b>";
    for (int i = 0; i < 40; ++i) deep += "</b>";
    deep += "</Doc>";
    EXPECT_EQ(x.Parse(deep, 41), XmlPick::Ok);
    EXPECT_EQ(x.Parse(deep, 40), XmlPick::TooDeep);
    EXPECT_EQ(x.KeptCount(), 0u);
    EXPECT_EQ(x.Parse("<!DOCTYPE Doc><Doc/>", 10), XmlPick::Doctype);
    EXPECT_EQ(x.Parse("<Doc><A></Doc>", 10), XmlPick::Malformed);
    EXPECT_EQ(x.Parse("", 10), XmlPick::Malformed);
    EXPECT_EQ(x.Parse("<Other><A>1</A></Other>", 10), XmlPick::Ok);
    EXPECT_FALSE(x.Root());
}

}  // namespace
