/*
 * Checks the resource lookups the program embeds and registers. Files put in by the build step are
 * found by number or by name, and a number may also be given as "#n" text. Text names ignore case,
 * and a later RegisterResource under the same name replaces the earlier data. Lookups of missing
 * names, other types or null handles give null or 0. GetModuleHandleA knows only the program
 * itself.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "Platform/Win32/Resources.h"

namespace {

// Copies exactly SizeofResource bytes, so the text needs no terminating zero and a missing size
// shows as an empty string.
std::string ResourceText(HRSRC resource) {
  const char* data = static_cast<const char*>(LockResource(LoadResource(nullptr, resource)));
  return std::string(data, SizeofResource(nullptr, resource));
}

// 7001, 7002 and IncludedColor.hlsl come from resources/TestResources.rc through the build step.
TEST(Resources, BuildStepEmbedsFilesByNumberAndByName) {
  HRSRC greeting = FindResourceA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(7001), RT_RCDATA);
  ASSERT_NE(greeting, nullptr);
  EXPECT_EQ(ResourceText(greeting), "Hello from an embedded resource.\n");
  HRSRC shader = FindResourceA(nullptr, MAKEINTRESOURCEA(7002), RT_RCDATA);
  ASSERT_NE(shader, nullptr);
  EXPECT_NE(ResourceText(shader).find("float4 main()"), std::string::npos);
  // The name's case differs from IncludedColor.hlsl in both parts, so this also checks that text
  // names ignore case.
  HRSRC named = FindResourceA(nullptr, "includedcolor.HLSL", RT_RCDATA);
  ASSERT_NE(named, nullptr);
  EXPECT_NE(ResourceText(named).find("float4 IncludedColor()"), std::string::npos);
}

TEST(Resources, NumbersMayBeWrittenAsText) {
  HRSRC byNumber = FindResourceA(nullptr, MAKEINTRESOURCEA(7001), RT_RCDATA);
  EXPECT_EQ(FindResourceA(nullptr, "#7001", RT_RCDATA), byNumber);
  // A leading zero in the number is accepted, and "#10" names the same type as RT_RCDATA, which is
  // resource type 10.
  EXPECT_EQ(FindResourceA(nullptr, "#07001", "#10"), byNumber);
}

TEST(Resources, MissingNamesAndOtherTypesFindNothing) {
  EXPECT_EQ(FindResourceA(nullptr, MAKEINTRESOURCEA(7099), RT_RCDATA), nullptr);
  // Number 7001 exists only as type 10, so numbered type 3 finds nothing.
  EXPECT_EQ(FindResourceA(nullptr, MAKEINTRESOURCEA(7001), MAKEINTRESOURCEA(3)), nullptr);
  EXPECT_EQ(FindResourceA(nullptr, nullptr, RT_RCDATA), nullptr);
  EXPECT_EQ(LoadResource(nullptr, nullptr), nullptr);
  EXPECT_EQ(SizeofResource(nullptr, nullptr), 0u);
}

TEST(Resources, TextNamesIgnoreCaseAndLaterRegistrationsReplace) {
  static const char first[] = "first";
  static const char second[] = "second!";
  // sizeof(first) - 1 leaves out the terminating zero, so 5 bytes are registered.
  Win32::RegisterResource(RT_RCDATA, "Shaders/Test.sh", first, sizeof(first) - 1);
  HRSRC found = FindResourceA(nullptr, "SHADERS/TEST.SH", RT_RCDATA);
  ASSERT_NE(found, nullptr);
  EXPECT_EQ(ResourceText(found), "first");
  // The same name in other case replaces the first registration instead of adding a second one.
  Win32::RegisterResource(RT_RCDATA, "shaders/test.sh", second, sizeof(second) - 1);
  EXPECT_EQ(ResourceText(FindResourceA(nullptr, "Shaders/Test.sh", RT_RCDATA)), "second!");
}

TEST(Resources, OnlyTheProgramIsAModule) {
  EXPECT_NE(GetModuleHandleA(nullptr), nullptr);
  // Any named module, even one every Windows process has, is unknown.
  EXPECT_EQ(GetModuleHandleA("kernel32.dll"), nullptr);
}

}  // namespace
