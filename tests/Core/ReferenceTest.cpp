/*
 * Checks REFERENCEABLE counting: the last Release destroys the object inside the call, and
 * ReleaseRef ignores null and clears the pointer it was given. Destroying an object that still has
 * references is fatal, and the message names the most derived class in the form ClassNameOf gives.
 */
#include <gtest/gtest.h>

#include "ReferenceHelper.h"
#include "support/FatalCapture.h"
#include "vfs/Streams.h"

namespace {
// A shared object that tells when it is destroyed.
class PROBE : public REFERENCEABLE {
public:
    explicit PROBE(bool* destroyed) : destroyed(destroyed) {}
    ~PROBE() override { *destroyed = true; }
    bool* destroyed;
};
} // namespace

TEST(Referenceable, LastReleaseDestroysInsideTheCall)
{
    bool destroyed = false;
    // new leaves the count at zero, so two AddRef calls and one Release leave 1.
    auto* stream = new PROBE(&destroyed);
    stream->AddRef();
    stream->AddRef();
    stream->Release();
    EXPECT_FALSE(destroyed);
    EXPECT_EQ(stream->GetRefs(), 1u);
    stream->Release();
    EXPECT_TRUE(destroyed);
}

TEST(Referenceable, ReleaseRefIgnoresNullAndClearsThePointer)
{
    PROBE* none = nullptr;
    ReleaseRef(none);
    EXPECT_EQ(none, nullptr);
    bool destroyed = false;
    PROBE* stream = TakeRef(new PROBE(&destroyed));
    ReleaseRef(stream);
    EXPECT_EQ(stream, nullptr);
    EXPECT_TRUE(destroyed);
}

TEST(Referenceable, DestroyingAReferencedObjectNamesTheMostDerivedClass)
{
    const std::string message = TESTS::ExpectFatal([] {
        // A stack object destroyed with two references outstanding. The check runs at its
        // destruction, and the message still names the derived stream class.
        VFS::DATA_ISTREAM stream("probe");
        stream.AddRef();
        stream.AddRef();
    });
    EXPECT_EQ(message, "class VFS::DATA_ISTREAM: destructor: refs==2\n");
}

TEST(Referenceable, ClassNameOfSpellsTheNamespace)
{
    // The name carries the "class " prefix and the namespace.
    EXPECT_STREQ(ClassNameOf(typeid(VFS::DATA_ISTREAM)), "class VFS::DATA_ISTREAM");
}
