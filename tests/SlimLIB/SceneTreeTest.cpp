// Scene trees: node records of every revision with their attributes and legacy parameters, the
// attribute kinds, the search by name pattern and the grouping of controllers into clips.

#include <gtest/gtest.h>

#include <vector>

#include "Core/ByteWriter.h"
#include "SlimLIB/XObject.h"
#include "support/FatalCapture.h"
#include "support/SceneWriter.h"

namespace {

using Bytes = std::vector<uint8_t>;

using TESTS::RecordBytes;

// Parses a whole buffer as one node record, with the vector's size narrowed to the 32-bit length
// the reader takes.
REF_PTR<SLIM::XOBJECT> Read(const Bytes& record)
{
    return SLIM::ReadXObject(record.data(), static_cast<uint32_t>(record.size()));
}

// Frames a sub-record as a 32-bit byte count followed by its bytes. The name object, attributes,
// children, controllers and the dropped object in OldNodeRecord are all framed this way.
void Nested(CORE::BYTE_WRITER& out, const Bytes& record)
{
    out.U32(static_cast<uint32_t>(record.size())).Bytes(record);
}

// A 24-byte text image of the old parameter entries.
void LegacyText(CORE::BYTE_WRITER& out, const std::string& text, uint32_t capacity = 15)
{
    // The characters go into a zero-filled 16-byte buffer, so callers pass at most 16 characters.
    // The length and capacity words follow: 16 + 4 + 4 = 24 bytes.
    Bytes characters(16, 0);
    std::copy(text.begin(), text.end(), characters.begin());
    out.Bytes(characters).U32(static_cast<uint32_t>(text.size())).U32(capacity);
}

// Describes one node to encode at an older revision. Which of these fields reach the bytes depends
// on Revision, as OldNodeRecord shows.
struct OLD_NODE {
    uint32_t Revision;
    std::vector<std::pair<std::string, std::string>> Legacy;
    std::vector<Bytes> Attributes;
    std::vector<Bytes> Children;
    std::vector<Bytes> Controllers;
    Bytes Dropped; // revision 1's trailing render object
};

// The layout is the revision word, then the matrix, then the revision-dependent blocks, then the
// child and controller counts. After those come the framed name record, the attributes, children
// and controllers, and for revision 1 the dropped record.
Bytes OldNodeRecord(const OLD_NODE& node, const std::string& name)
{
    CORE::BYTE_WRITER out;
    out.U32(node.Revision);
    SLIM::WriteMatrix(out, TESTS::Translation(1, 2, 3));
    // Revisions 0 and 1 carry 64 extra bytes after the matrix. A constant fill checks that the
    // reader steps over them.
    if (node.Revision <= 1)
        out.Bytes(Bytes(64, 0xCD));
    if (node.Revision <= 2) {
        out.U32(static_cast<uint32_t>(node.Legacy.size()));
        for (const auto& parameter : node.Legacy) {
            LegacyText(out, parameter.first);
            LegacyText(out, parameter.second);
        }
    }
    // Both the attribute count and the attribute records need revision 2 or later. Revisions 0 and
    // 1 write neither, even though the test gives every revision one attribute.
    if (node.Revision >= 2)
        out.U32(static_cast<uint32_t>(node.Attributes.size()));
    out.U32(static_cast<uint32_t>(node.Children.size())).U32(static_cast<uint32_t>(node.Controllers.size()));
    // The node's name is read from this framed dummy render object, which comes before every other
    // nested record.
    Nested(out, RecordBytes(SLIM::XRDUMMY(name)));
    for (const Bytes& attribute : node.Attributes)
        if (node.Revision >= 2)
            Nested(out, attribute);
    for (const Bytes& child : node.Children)
        Nested(out, child);
    for (const Bytes& controller : node.Controllers)
        Nested(out, controller);
    // An empty Dropped still writes a zero length word, which is the case checked after the loop.
    if (node.Revision == 1)
        Nested(out, node.Dropped);
    return out.Take();
}

// Yields null when the attribute at i is not a parameter; at() throws on an index past the end.
const SLIM::XOBJECTPARAM* ParamAt(const SLIM::XOBJECT& node, size_t i)
{
    return dynamic_cast<const SLIM::XOBJECTPARAM*>(node.Attributes.at(i).get());
}

TEST(SlimSceneTree, NodeRevisionsReadTheirFieldsAndLegacyParameters)
{
    SLIM::XCOLLISIONABB box;
    box.Name = "hit";
    const Bytes child = TESTS::NodeRecord(*TESTS::SceneNode("child"));
    const Bytes controller = RecordBytes(*TESTS::PRSV_KEYS().Build("Walk"));
    // Every revision is given the same content: one legacy pair, one box, one child and one
    // controller. Only what the reader keeps differs.
    for (uint32_t revision : {0u, 1u, 2u, 3u}) {
        SCOPED_TRACE(revision);
        OLD_NODE old{revision, {{"colour", "red"}}, {RecordBytes(box)}, {child}, {controller}, {}};
        if (revision == 1)
            old.Dropped = RecordBytes(SLIM::XRCAMERA("ignored"));
        REF_PTR<SLIM::XOBJECT> node = Read(OldNodeRecord(old, "root"));
        EXPECT_EQ(node->GetName(), "root");
        // Translation(1, 2, 3) puts its z part in row 3, column 2 of Local.
        EXPECT_EQ(node->Local[3][2], 3.0f);
        ASSERT_EQ(node->Children.size(), 1u);
        EXPECT_EQ(node->Children[0]->GetName(), "child");
        ASSERT_EQ(node->Controllers.size(), 1u);
        EXPECT_EQ(node->Controllers[0]->Name, "Walk");
        // Recorded attributes first (revisions 2 and 3), then the legacy parameters (0 to 2).
        const size_t recorded = revision >= 2 ? 1 : 0;
        const size_t legacy = revision <= 2 ? 1 : 0;
        ASSERT_EQ(node->Attributes.size(), recorded + legacy);
        if (recorded) {
            EXPECT_NE(dynamic_cast<SLIM::XCOLLISIONABB*>(node->Attributes[0].get()), nullptr);
        }
        if (legacy) {
            ASSERT_NE(ParamAt(*node, recorded), nullptr);
            EXPECT_EQ(ParamAt(*node, recorded)->Name, "colour");
            EXPECT_EQ(ParamAt(*node, recorded)->Value, "red");
        }
    }
    // A revision 1 node whose trailing count is 0 reads nothing more.
    EXPECT_EQ(Read(OldNodeRecord({1, {}, {}, {}, {}, {}}, "n"))->GetName(), "n");
    // The revision word is little-endian, so overwriting byte 0 turns revision 3 into 4.
    Bytes newer = OldNodeRecord({3, {}, {}, {}, {}, {}}, "n");
    newer[0] = 4;
    EXPECT_EQ(TESTS::ExpectFatal([&] { Read(newer); }), "slim: XOBJECT: unknown rev 4\n");
}

TEST(SlimSceneTree, WrittenNodesHaveTheSizeOfTheirParts)
{
    REF_PTR<SLIM::XOBJECT> leaf = TESTS::SceneNode("leaf");
    // A leaf is the revision word (4), the matrix (64), three counts (12) and the name record's
    // length word (4), plus the render record itself.
    EXPECT_EQ(leaf->GetSize(), 4 + 64 + 12 + 4 + SLIM::GetXRObjectRecordSize(*leaf->RenderObject));
    REF_PTR<SLIM::XOBJECT> root = TESTS::SceneNode("root");
    root->Children.push_back(leaf);
    root->Attributes.push_back(new SLIM::XOBJECTPARAM("a", "b"));
    root->Controllers.push_back(TESTS::PRSV_KEYS().Build("Walk"));
    const Bytes record = TESTS::NodeRecord(*root);
    EXPECT_EQ(record.size(), root->GetSize());
    // Writing back what was read must reproduce the bytes exactly.
    EXPECT_EQ(TESTS::NodeRecord(*Read(record)), record);
}

TEST(SlimSceneTree, LegacyTextsLongerThanTheImageReadAsEmpty)
{
    CORE::BYTE_WRITER out;
    out.U32(0);
    SLIM::WriteMatrix(out, GEOMETRY::MATRIX::Identity);
    // A revision 0 record: the 64 skipped bytes, then a count of two legacy pairs.
    out.Bytes(Bytes(64, 0)).U32(2);
    LegacyText(out, "short");
    // A capacity of 16 instead of 15 makes the reader take this value as not held in the image. It
    // reads as empty even though its characters are present.
    LegacyText(out, "held elsewhere", 16);
    // Fifteen characters, the most the image holds next to its terminating zero, still read back
    // whole.
    LegacyText(out, "0123456789abcde");
    out.Bytes(Bytes(16, 'x')).U32(16).U32(15); // a length that does not fit the image
    // Child and controller counts of zero; revision 0 has no attribute count.
    out.U32(0).U32(0);
    Nested(out, RecordBytes(SLIM::XRDUMMY("n")));
    REF_PTR<SLIM::XOBJECT> node = Read(out.Data());
    ASSERT_EQ(node->Attributes.size(), 2u);
    EXPECT_EQ(ParamAt(*node, 0)->Name, "short");
    EXPECT_EQ(ParamAt(*node, 0)->Value, "");
    EXPECT_EQ(ParamAt(*node, 1)->Name, "0123456789abcde");
    EXPECT_EQ(ParamAt(*node, 1)->Value, "");
}

// Appends one word per visited attribute, so Kinds records the visit order. Null slots add no
// word, as the test below expects.
struct COUNTING_VISITOR : SLIM::ATTRIBUTE_VISITOR {
    void VisitCollisionOBB(SLIM::XCOLLISIONOBB*) override { Kinds += "obb "; }
    void VisitCollisionABB(SLIM::XCOLLISIONABB*) override { Kinds += "abb "; }
    void VisitCollisionMesh(SLIM::XCOLLISIONMESH*) override { Kinds += "cmesh "; }
    void VisitAnimatedABB(SLIM::XANIMATEDABB*) override { Kinds += "animated "; }
    void VisitCompositeABB(SLIM::XCOMPOSITEABB*) override { Kinds += "composite "; }
    void VisitIntersectionMesh(SLIM::XINTERSECTIONMESH*) override { Kinds += "imesh "; }
    void VisitParam(SLIM::XOBJECTPARAM*) override { Kinds += "param "; }
    std::string Kinds;
};

TEST(SlimSceneTree, AttributesOfEveryKindRoundTripAndUnknownOnesLeaveEmptySlots)
{
    REF_PTR<SLIM::XCOLLISIONOBB> obb = new SLIM::XCOLLISIONOBB();
    obb->Name = "o";
    obb->Frame = TESTS::Translation(4, 5, 6);
    REF_PTR<SLIM::XINTERSECTIONMESH> imesh = new SLIM::XINTERSECTIONMESH();
    imesh->FirstList = {1, 2};
    imesh->Points = {{1, 2, 3}};
    REF_PTR<SLIM::XANIMATEDABB> animated = new SLIM::XANIMATEDABB();
    animated->Words = {9};
    animated->Names = {"ab", "c"};
    REF_PTR<SLIM::XCOMPOSITEABB> composite = new SLIM::XCOMPOSITEABB();
    composite->Names = {"x"};
    REF_PTR<SLIM::XCOLLISIONMESH> cmesh = new SLIM::XCOLLISIONMESH();
    cmesh->Points = {{0, 0, 1}, {0, 1, 0}};
    cmesh->Words = {3};
    REF_PTR<SLIM::XCOLLISIONABB> abb = new SLIM::XCOLLISIONABB();
    abb->Name = "box";
    // Each expected size is a fixed part plus the lengths of the texts and lists. For example, the
    // parameter is 14 + 3 for "key" + 5 for "value" = 22, and the animated box is 60, plus 4 for
    // its one word, plus 5 + length for each name.
    const std::pair<REF_PTR<SLIM::XATTRIBUTE>, uint32_t> cases[] = {
        {new SLIM::XOBJECTPARAM("key", "value"), 14 + 3 + 5},
        {abb, 33 + 3},
        {imesh, 16 + 8 + 0 + 12},
        {animated, 60 + 4 + (5 + 2) + (5 + 1)},
        {composite, 56 + 6},
        {cmesh, 12 + 24 + 4},
        {obb, 85 + 1},
    };
    REF_PTR<SLIM::XOBJECT> node = TESTS::SceneNode("n");
    for (const auto& c : cases) {
        EXPECT_EQ(c.first->GetSize(), c.second);
        const Bytes record = RecordBytes(*c.first);
        REF_PTR<SLIM::XATTRIBUTE> read = SLIM::ReadXAttribute(record.data(), static_cast<uint32_t>(record.size()));
        ASSERT_TRUE(read);
        EXPECT_EQ(RecordBytes(*read), record);
        node->Attributes.push_back(read);
    }
    // The three bytes after the type form a body the reader cannot decode. The null result is
    // still pushed, to occupy a slot.
    const Bytes unknown = {0x0F, 0x27, 0, 0, 1, 2, 3}; // type 9999
    node->Attributes.push_back(SLIM::ReadXAttribute(unknown.data(), static_cast<uint32_t>(unknown.size())));
    EXPECT_FALSE(node->Attributes.back());
    COUNTING_VISITOR visitor;
    // The null slot is skipped. The seven readable attributes are visited in the order they were
    // pushed.
    node->AcceptAttributes(visitor);
    EXPECT_EQ(visitor.Kinds, "param abb imesh animated composite cmesh obb ");

    // An axis-aligned box body of exactly 24 bytes has no name.
    Bytes bare = {0xAE, 0x08, 0, 0}; // type 2222
    // A body of 24 zero bytes and nothing after it. The cast relies on type 2222 reading as an
    // XCOLLISIONABB.
    bare.resize(4 + 24, 0);
    REF_PTR<SLIM::XATTRIBUTE> nameless = SLIM::ReadXAttribute(bare.data(), static_cast<uint32_t>(bare.size()));
    EXPECT_EQ(static_cast<SLIM::XCOLLISIONABB*>(nameless.get())->Name, "");
}

// root with children c1, c2, each with one child.
REF_PTR<SLIM::XOBJECT> SmallTree()
{
    // Translations compose down the tree: root x = 10, child y = 1, leaf z = 2, so a leaf sits at
    // (10, 1, 2) under an identity start.
    REF_PTR<SLIM::XOBJECT> root = TESTS::SceneNode("Root", TESTS::Translation(10, 0, 0));
    for (const char* name : {"c1", "c2"}) {
        REF_PTR<SLIM::XOBJECT> child = TESTS::SceneNode(name, TESTS::Translation(0, 1, 0));
        child->Children.push_back(TESTS::SceneNode(std::string(name) + "Leaf", TESTS::Translation(0, 0, 2)));
        root->Children.push_back(child);
    }
    return root;
}

// Each name is followed by a space, matching the expected strings in the cases.
std::string Names(const std::vector<SLIM::XOBJECT*>& nodes)
{
    std::string names;
    for (SLIM::XOBJECT* node : nodes)
        names += node->GetName() + " ";
    return names;
}

TEST(SlimSceneTree, SearchByNameGoesPreOrderWithSiblingsLastFirst)
{
    REF_PTR<SLIM::XOBJECT> root = SmallTree();
    struct CASE {
        const char* Pattern;
        bool Exact;
        const char* Found;
    };
    // The cases show the rules. "*" lists every node with c2 before c1. An exact "c?leaf" misses
    // because of letter case. A non-exact pattern ignores case, so "ROOT" finds Root.
    const CASE cases[] = {
        {"*", true, "Root c2 c2Leaf c1 c1Leaf "},
        {"c?leaf", true, ""},
        {"c?leaf", false, "c2Leaf c1Leaf "},
        {"ROOT", false, "Root "},
    };
    for (const CASE& c : cases) {
        std::vector<SLIM::XOBJECT*> nodes;
        std::vector<GEOMETRY::MATRIX> worlds;
        SLIM::FindObjectsByName(root.get(), c.Pattern, nodes, worlds, GEOMETRY::MATRIX::Identity, c.Exact);
        EXPECT_EQ(Names(nodes), c.Found) << c.Pattern;
        EXPECT_EQ(worlds.size(), nodes.size());
    }
    std::vector<SLIM::XOBJECT*> nodes;
    std::vector<GEOMETRY::MATRIX> worlds;
    // The start matrix adds z = 100, so c1Leaf's world row 3 is (10, 1, 2 + 100).
    SLIM::FindObjectsByName(root.get(), "c1Leaf", nodes, worlds, TESTS::Translation(0, 0, 100), true);
    ASSERT_EQ(worlds.size(), 1u);
    EXPECT_EQ(worlds[0].GetRow(3), GEOMETRY::V3(10, 1, 102));
}

TEST(SlimSceneTree, ControllersGroupIntoClipsByNameInPreOrder)
{
    REF_PTR<SLIM::XOBJECT> root = SmallTree();
    // Each controller's Name is the clip it joins.
    auto add = [](SLIM::XOBJECT* node, const char* clip) {
        node->Controllers.push_back(new SLIM::XVNOISECONTROLLER(clip));
    };
    add(root.get(), "A");
    add(root.get(), "B");
    add(root->Children[0].get(), "A");
    add(root->Children[0].get(), "C");
    // An empty clip name still forms a clip of its own.
    add(root->Children[1]->Children[0].get(), "");
    add(root->Children[1]->Children[0].get(), "A");
    const std::vector<SLIM::SOURCE_CLIP> clips = SLIM::CollectClips(root.get());
    std::string found;
    for (const SLIM::SOURCE_CLIP& clip : clips) {
        found += "[" + clip.Name + ":";
        for (const SLIM::SOURCE_TRACK& track : clip.Tracks) {
            found += " " + track.NodeName;
            EXPECT_EQ(track.pNode->GetName(), track.NodeName);
            EXPECT_EQ(track.Controller->Name, clip.Name);
        }
        found += "]";
    }
    // Clips follow the first occurrence of their names in a walk that visits c1 before c2. The
    // empty name first occurs at c2Leaf, after C at c1, so its clip comes last even though it was
    // added before that leaf's A.
    EXPECT_EQ(found, "[A: Root c1 c2Leaf][B: Root][C: c1][: c2Leaf]");
}

TEST(SlimSceneTree, TreesDeeperThanTheLimitAreRefused)
{
    // Builds a single path of depth nodes, with the root named n0 and every other node named n.
    auto chain = [](int depth) {
        REF_PTR<SLIM::XOBJECT> root = TESTS::SceneNode("n0");
        SLIM::XOBJECT* last = root.get();
        for (int i = 1; i < depth; ++i) {
            last->Children.push_back(TESTS::SceneNode("n"));
            last = last->Children.back().get();
        }
        return TESTS::NodeRecord(*root);
    };
    // Exactly MAX_SCENE_DEPTH levels still read; one level more is fatal, and the message gives
    // the limit as 256.
    EXPECT_EQ(Read(chain(SLIM::MAX_SCENE_DEPTH))->GetName(), "n0");
    // While the scope lives, fatal reports carry deep.slim after the "slim:" prefix.
    const SLIM::SCENE_FILE_SCOPE scope("deep.slim");
    EXPECT_EQ(TESTS::ExpectFatal([&] { Read(chain(SLIM::MAX_SCENE_DEPTH + 1)); }),
              "slim: deep.slim: XOBJECT: the tree is deeper than 256 levels\n");
}

} // namespace
