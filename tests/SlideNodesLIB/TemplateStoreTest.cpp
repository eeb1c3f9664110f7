// The project-template store fed generated documents through the safe XML set-up: groups without
// repeats, defaults only for exactly "true", forward and back transitions, constants; a broken
// document; and the slide manager's store, which nothing fills.

#include <gtest/gtest.h>

#include "SlideNodesLIB/Manager/TemplateStore.h"
#include "support/LogCapture.h"
#include "support/NodeTestApp.h"
#include "support/PackageWriter.h"

namespace {

using GAME::PROJECT_TEMPLATES;
using Names = std::vector<std::string>;

// Wraps the elements in an XML declaration and a templates root, so each test writes only the
// elements it needs.
std::vector<uint8_t> Document(const std::string& body)
{
    return TESTS::BytesOf("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<templates>" + body + "</templates>\n");
}

TEST(TemplateStore, ElementsFillGroupsDefaultsTransitionsAndConstants)
{
    PROJECT_TEMPLATES store;
    // Reading the input against the checks below: the second Fade in group soft is not listed
    // twice. "True" does not count as a default and "true " with a trailing space does not either;
    // only Zoom's exact "true" does. Zoom is still read inside section. A forward item without a
    // group and an item with an empty group both land in "generic". The other element adds
    // nothing.
    ASSERT_TRUE(store.Parse(Document("<transitionobject name=\"Fade\" filename=\"fade.lua\" group=\"soft\"/>"
                                     "<transitionobject name=\"Fade\" group=\"soft\" default=\"True\"/>"
                                     "<transitionobject name=\"Cut\" group=\"\"/>"
                                     "<section><transitionobject name=\"Zoom\" group=\"soft\" default=\"true\"/>"
                                     "</section>"
                                     "<forward name=\"Left\" default=\"true\"/><forward name=\"Up\" group=\"soft\"/>"
                                     "<forward name=\"Left\" default=\"true \"/>"
                                     "<back name=\"Right\" group=\"\"/><back name=\"Fade\" group=\"soft\"/>"
                                     "<const name=\"Speed\" value=\"0.5\"/><const name=\"Title\"/>"
                                     "<other name=\"x\"/>"),
                            "t.xml"));
    ASSERT_EQ(store.GetGroups().size(), 3u);
    EXPECT_EQ(store.GetGroups()[0].Name, "soft");
    EXPECT_EQ(store.GetGroups()[0].Objects, (Names{"Fade", "Zoom", "Up"}));
    EXPECT_EQ(store.GetGroups()[1].Name, "generic");
    // Cut comes in with an empty group and Left with no group, so both go to "generic".
    EXPECT_EQ(store.GetGroups()[1].Objects, (Names{"Cut", "Left"}));
    EXPECT_EQ(store.GetGroups()[2].Name, ""); // a back transition's empty group stays empty
    EXPECT_EQ(store.GetGroups()[2].Objects, Names{"Right"});
    EXPECT_EQ(store.GetDefaultGroup(), "soft");
    EXPECT_EQ(store.GetDefaultObject(), "Zoom");
    // Unlike the groups, the forward list keeps repeats in document order. So Left appears twice.
    EXPECT_EQ(store.GetForward().Names, (Names{"Left", "Up", "Left"}));
    // Only the first Left carries an exact "true", which gives index 0.
    EXPECT_EQ(store.GetForward().DefaultIndex, 0);
    EXPECT_EQ(store.GetBack().Names, (Names{"Right", "Fade"}));
    // No back item has a default, so the index stays at -1.
    EXPECT_EQ(store.GetBack().DefaultIndex, -1);
    ASSERT_EQ(store.GetConstants().size(), 2u);
    EXPECT_EQ(store.GetConstants()[0].Name, "Speed");
    EXPECT_EQ(store.GetConstants()[0].Value, "0.5");
    // A constant without a value attribute gets an empty value.
    EXPECT_EQ(store.GetConstants()[1].Value, "");
}

// A broken document keeps what it listed before the error; a document naming an external
// entity is read without it.
TEST(TemplateStore, ABrokenDocumentIsLoggedAndExternalEntitiesStayUnread)
{
    PROJECT_TEMPLATES store;
    TESTS::LOG_CAPTURE log;
    // The document breaks inside the second const. Parse fails and logs one line, and the constant
    // read before the error stays.
    EXPECT_FALSE(store.Parse(TESTS::BytesOf("<templates><const name=\"a\" value=\"1\"/><const name="), "bad.xml"));
    EXPECT_EQ(log.Count("Project templates bad.xml could not be read: "), 1u);
    ASSERT_EQ(store.GetConstants().size(), 1u);

    // This parse adds to the one before: the count goes from 1 to 2. The internal entity a expands
    // twice, giving "[xx]". The external entity e adds no content.
    EXPECT_TRUE(store.Parse(TESTS::BytesOf("<?xml version=\"1.0\"?>\n<!DOCTYPE t [\n"
                                           "  <!ENTITY a \"x\">\n"
                                           "  <!ENTITY e SYSTEM \"file:///etc/hostname\">\n]>\n"
                                           "<t><const name=\"host\" value=\"[&a;&a;]\"/>&e;</t>\n"),
                            "external.xml"));
    ASSERT_EQ(store.GetConstants().size(), 2u);
    EXPECT_EQ(store.GetConstants()[1].Value, "[xx]");
}

TEST(TemplateStore, TheSlideManagersStoreStaysEmpty)
{
    TESTS::NODE_TEST_APP app;
    // The manager owns its own store, and nothing here fills it.
    const PROJECT_TEMPLATES& store = app.Manager.ProjectTemplates;
    EXPECT_TRUE(store.GetGroups().empty());
    EXPECT_TRUE(store.GetForward().Names.empty());
    EXPECT_TRUE(store.GetConstants().empty());
}

} // namespace
