#include <gtest/gtest.h>

#include "ReferenceHelper.h"
#include "support/FatalCapture.h"

namespace VFS {
class DATA_ISTREAM : public REFERENCEABLE {
public:
    explicit DATA_ISTREAM(bool* destroyed = nullptr) : destroyed(destroyed) {}
    ~DATA_ISTREAM() override
    {
        if (destroyed)
            *destroyed = true;
    }
    bool* destroyed;
};
} // namespace VFS

TEST(Referenceable, LastReleaseDestroysInsideTheCall)
{
    bool destroyed = false;
    auto* stream = new VFS::DATA_ISTREAM(&destroyed);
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
    VFS::DATA_ISTREAM* none = nullptr;
    ReleaseRef(none);
    EXPECT_EQ(none, nullptr);
    bool destroyed = false;
    VFS::DATA_ISTREAM* stream = TakeRef(new VFS::DATA_ISTREAM(&destroyed));
    ReleaseRef(stream);
    EXPECT_EQ(stream, nullptr);
    EXPECT_TRUE(destroyed);
}

TEST(Referenceable, DestroyingAReferencedObjectNamesTheMostDerivedClass)
{
    const std::string message = TESTS::ExpectFatal([] {
        VFS::DATA_ISTREAM stream;
        stream.AddRef();
        stream.AddRef();
    });
    EXPECT_EQ(message, "class VFS::DATA_ISTREAM: destructor: refs==2\n");
}

TEST(Referenceable, ClassNameOfSpellsTheNamespace)
{
    EXPECT_STREQ(ClassNameOf(typeid(VFS::DATA_ISTREAM)), "class VFS::DATA_ISTREAM");
}
