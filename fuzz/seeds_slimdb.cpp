// Scene databases: a small tree with every render-object kind, a clip of each controller kind,
// attributes and materials with maps; and a single node. Sizes are even, so the target keeps
// their checksums right.
#include "FuzzSeeds.h"
#include "support/SceneWriter.h"

namespace {

// An odd size gets one zero byte appended; an even size comes back unchanged.
std::vector<uint8_t> EvenSized(std::vector<uint8_t> bytes)
{
    if (bytes.size() % 2 != 0)
        bytes.push_back(0);
    return bytes;
}

REF_PTR<SLIM::XOBJECT> EveryKind()
{
    REF_PTR<SLIM::XOBJECT> root = TESTS::SceneNode("Root");
    REF_PTR<SLIM::XOBJECT> cube =
        TESTS::Node(TESTS::CubeMesh("Cube", 0.5f, TESTS::UnlitMaterial("m", "2XCLRDS||a.png")));
    // A two-key position track from the origin to x = 1, built under the name "Slide", which the
    // controller two lines down also carries.
    cube->Controllers.push_back(TESTS::PRSV_KEYS().Position(0, {0, 0, 0}).Position(1, {1, 0, 0}).Build("Slide"));
    cube->Controllers.push_back(new SLIM::XVNOISECONTROLLER("Blink"));
    cube->Controllers.push_back(new SLIM::XLACONTROLLER("Slide"));
    cube->Attributes.push_back(new SLIM::XCOLLISIONABB());
    auto* composite = new SLIM::XCOMPOSITEABB();
    // The composite box names "Cube", the node it is attached to.
    composite->Names = {"Cube"};
    cube->Attributes.push_back(composite);
    root->Children.push_back(cube);

    REF_PTR<SLIM::XRSKINMESH> skin = new SLIM::XRSKINMESH("Skin");
    skin->Groups = TESTS::PlateMesh("p", 1, 1, TESTS::Material("s"))->Groups;
    // The one bone name is "Root", the name of the scene root built above.
    skin->BoneNames = {"Root"};
    root->Children.push_back(TESTS::Node(skin));
    REF_PTR<SLIM::XRMORPHMESH> face = new SLIM::XRMORPHMESH("Face");
    face->Groups = TESTS::PlateMesh("f", 1, 1, TESTS::Material("f"))->Groups;
    SLIM::XMORPHTARGET smile;
    smile.Name = "smile";
    smile.Groups.resize(1);
    smile.Groups[0].Buffers.resize(1);
    // The target copies the face's vertices, so it matches the face's first group and buffer in
    // shape; it relies on the plate mesh having at least one group with one buffer.
    smile.Groups[0].Buffers[0].Vertices = face->Groups[0].Buffers[0].Vertices;
    face->Targets.push_back(smile);
    auto* talk = new SLIM::MORPHCONTROLLER("Talk");
    talk->TargetName = "smile";
    // Key times and weights both run from 0 to 65535, the full 16-bit range.
    talk->KeyTimes = {0, 65535};
    talk->Weights = {0, 65535};
    REF_PTR<SLIM::XOBJECT> faceNode = TESTS::Node(face);
    faceNode->Controllers.push_back(talk);
    root->Children.push_back(faceNode);

    REF_PTR<SLIM::XRLIGHT> lamp = new SLIM::XRLIGHT("Lamp");
    // The projector map uses the same key form as the cube material's texture.
    lamp->ProjectorMap.Key = "2XCLRDS||p.png";
    root->Children.push_back(TESTS::Node(lamp));
    root->Children.push_back(TESTS::Node(new SLIM::XRCAMERA("Eye")));
    root->Children.push_back(TESTS::Node(new SLIM::XRSOUND("Bell")));
    return root;
}

} // namespace

FUZZ_SEEDS(slimdb)
{
    // Both seeds are padded after the scene is written out, not before.
    seeds.Add("every_kind.slim", EvenSized(TESTS::SceneFileBytes(*EveryKind())));
    seeds.Add("node.slim", EvenSized(TESTS::SceneFileBytes(*TESTS::SceneNode("n"))));
}
