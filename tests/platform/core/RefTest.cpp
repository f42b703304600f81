#include <gtest/gtest.h>

#include "core/Ref.h"
#include "core/RefPtr.h"
#include "core/RefString.h"
#include "core/RefVector.h"

using namespace kite;

namespace {
// Its destructor is protected, as every engine class's is: only releasing
// the last reference destroys it.
struct Probe : Ref {
    static Probe* create(bool ok = true) { return createWithInit(new Probe(), ok); }
    bool init(bool ok) { return ok; }

protected:
    ~Probe() override = default;
};
}  // namespace

TEST(Ref, TwoPhaseCreationAutoreleasesOrGivesNothing)
{
    long before = Ref::liveCount();
    EXPECT_EQ(Probe::create(false), nullptr);
    EXPECT_EQ(Ref::liveCount(), before);
    Probe* p = Probe::create();
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(AutoreleasePool::pending(), 1u);
    AutoreleasePool::drain();
    EXPECT_EQ(Ref::liveCount(), before);
}

// A failed init gives up the creator's reference only: an object that init
// had already handed to a holder stays alive for it.
TEST(Ref, AFailedInitReleasesOnlyTheCreatorsReference)
{
    long before = Ref::liveCount();
    RefPtr<Probe> kept;
    Probe* made = createWith(new Probe(), [&](Probe& p) {
        kept = &p;
        return false;
    });
    EXPECT_EQ(made, nullptr);
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(kept->getReferenceCount(), 1u);
    EXPECT_EQ(AutoreleasePool::pending(), 0u);
    kept = nullptr;
    EXPECT_EQ(Ref::liveCount(), before);
}

TEST(Ref, HeldReferencesKeepObjectsAliveAcrossTheDrain)
{
    long before = Ref::liveCount();
    RefPtr<Probe> held = Probe::create();
    RefVector<Probe> vec;
    vec.pushBack(held);
    AutoreleasePool::drain();
    EXPECT_EQ(held->getReferenceCount(), 2u);
    held = nullptr;
    EXPECT_EQ(vec.size(), 1u);
    EXPECT_EQ(vec[0]->getReferenceCount(), 1u);
    RefVector<Probe> copy = vec;
    EXPECT_EQ(vec[0]->getReferenceCount(), 2u);
    copy.clear();
    vec.erase(0);
    EXPECT_EQ(Ref::liveCount(), before);
}

TEST(RefString, FormatsAndSharesEdits)
{
    RefPtr<RefString> s = RefString::createWithFormat("%d. %s", 3, "a%b");
    EXPECT_EQ(s->getString(), "3. a%b");
    RefVector<RefString> list;
    list.pushBack(s);
    list[0]->initWithFormat("%s", "edited");
    EXPECT_EQ(s->getString(), "edited");
    AutoreleasePool::drain();
}
