/*
 * Makes real edits to a scene inside an Engine and checks what a ChangeJournal tells its readers
 * about them. A reader is opened with options, follows transforms, and is then judged in two ways:
 * by comparing its changes() count before and after an edit, and by draining its list with Take.
 * The first test runs a table of edits past two readers, once unfollowed and once followed. The
 * second takes one reader through reparenting, destruction and Unlist. Lists are drained before
 * the edit being judged, so what is left afterwards comes from that edit.
 */
#include "engine/core/ChangeJournal.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Engine.h"

using engine::ChangeJournal;
using engine::GameObject;
using engine::Transform;

namespace {
struct Probe final : engine::Component {};
}  // namespace

// Every change a copy of the tree could miss reaches a reader that follows the
// object; one of pose reaches a reader that asked for poses only, listed once.
TEST(ChangeJournal, FollowersHearOfEachKindOfChange) {
    using Kind = ChangeJournal::Kind;
    struct Case {
        const char* what;
        Kind kind;
        // The lambdas below take auto&, so go has a dependent type inside them and calls to its
        // member templates need the word template.
        std::function<void(GameObject& go, GameObject& other)> change;
    };
    const Case cases[] = {
        {"scale", Kind::Pose,
         [](auto& go, auto&) {
             go.transform().setLocalScale({2, 2, 1});
         }},
        {"position", Kind::Pose,
         [](auto& go, auto&) {
             go.transform().setPosition({1, 0, 0});
         }},
        {"parent moved", Kind::Pose,
         [](auto& go, auto&) {
             // The object's own local values stay as they are here; its place in the world changes
             // only through its parent.
             go.transform().parent()->Rotate({0, 0, 30});
         }},
        {"noted setting", Kind::Pose, [](auto& go, auto&) { go.setLayer(3); }},
        {"reparented", Kind::Pose, [](auto& go, auto& other) { go.transform().SetParent(&other.transform()); }},
        {"deactivated", Kind::Structure, [](auto& go, auto&) { go.SetActive(false); }},
        {"parent deactivated", Kind::Structure,
         [](auto& go, auto&) { go.transform().parent()->gameObject().SetActive(false); }},
        {"component added", Kind::Structure, [](auto& go, auto&) { go.template AddComponent<Probe>(); }},
        {"component disabled", Kind::Structure,
         [](auto& go, auto&) { go.template GetComponent<Probe>()->setEnabled(false); }},
        {"component destroyed", Kind::Structure,
         [](auto& go, auto&) { engine::Destroy(go.template GetComponent<Probe>()); }},
        {"child joins", Kind::Structure, [](auto& go, auto& other) { other.transform().SetParent(&go.transform()); }},
        {"child destroyed", Kind::Structure,
         [](auto& go, auto&) {
             engine::Destroy(&go.transform().GetChild(0)->gameObject());
             // Stepping inside the change lets the engine's work on the destroyed child happen
             // before the counts are read. The engine is reached through current() because the
             // lambda is handed only the two objects.
             engine::Engine::current().Step(0.02f);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each edit gets a fresh engine per round, so neither tree nor counts carry over. The
        // unfollowed round shows that an open reader hears nothing of objects it did not ask
        // about.
        for (bool follow : {false, true}) {
            engine::Engine eng;
            ChangeJournal& journal = eng.journal();
            const auto everything = journal.Open({.structure = true});
            const auto poses = journal.Open({.keepsList = true});
            auto* parent = GameObject::Create("parent");
            auto* go = GameObject::Create("go", &parent->transform());
            GameObject::Create("child", &go->transform());
            go->AddComponent<Probe>();
            auto* other = GameObject::Create("other");
            eng.Step(0.02f);
            if (follow) {
                journal.Follow(everything, go->transform());
                journal.Follow(poses, go->transform());
            }
            std::vector<Transform*> listed;
            // Empties the list of anything building and following the tree put there; otherwise
            // the emptiness check below could fail for reasons other than the edit.
            journal.Take(poses, listed);
            // Only a difference from these values is tested, not its size, so an edit may be
            // counted more than once.
            const uint64_t all = journal.changes(everything), posed = journal.changes(poses);
            c.change(*go, *other);
            EXPECT_EQ(journal.changes(everything) != all, follow);
            // A Structure row in the followed round is the telling one: the count for everything
            // must move while the one for poses stays still.
            const bool heard = follow && c.kind == Kind::Pose;
            EXPECT_EQ(journal.changes(poses) != posed, heard);
            journal.Take(poses, listed);
            // Null entries are holes and say nothing about a change, so they go before the list is
            // judged empty or its front is read.
            std::erase(listed, nullptr);
            if (!heard) {
                EXPECT_TRUE(listed.empty());
                continue;
            }
            // This has to be an ASSERT, since front() on an empty vector is undefined.
            ASSERT_FALSE(listed.empty());
            // The parent that moved is listed, not the child that moved with it; each at most once.
            Transform* expected = c.what == std::string("parent moved") ? &parent->transform() : &go->transform();
            EXPECT_EQ(listed.front(), expected);
            EXPECT_EQ(std::count(listed.begin(), listed.end(), expected), 1);
        }
    }
}

// What a reader follows below a transform is counted up its parents, and
// follows the tree as it is reparented and torn down.
TEST(ChangeJournal, CountsBelowFollowTheTree) {
    // The tree starts as a > leaf > twig with b apart from it, and the reader follows leaf and
    // twig but not a or b.
    engine::Engine eng;
    ChangeJournal& journal = eng.journal();
    const auto r = journal.Open({.keepsList = true});
    auto* a = GameObject::Create("a");
    auto* b = GameObject::Create("b");
    auto* leaf = GameObject::Create("leaf", &a->transform());
    auto* twig = GameObject::Create("twig", &leaf->transform());
    journal.Follow(r, leaf->transform());
    journal.Follow(r, twig->transform());
    journal.Follow(r, twig->transform());  // again: nothing more
    // The count includes the transform asked about: twig alone gives 1, and a gives 2 from leaf
    // and twig though a itself is not followed.
    EXPECT_EQ(journal.followedBelow(r, a->transform()), 2u);
    EXPECT_EQ(journal.followedBelow(r, twig->transform()), 1u);

    // Moving leaf carries twig along, so a drops from 2 to 0 and b rises from 0 to 2 without a new
    // Follow.
    leaf->transform().SetParent(&b->transform());
    EXPECT_EQ(journal.followedBelow(r, a->transform()), 0u);
    EXPECT_EQ(journal.followedBelow(r, b->transform()), 2u);
    // Unfollowing leaf does not reach down to twig, which still counts for b.
    journal.Unfollow(r, leaf->transform());
    EXPECT_FALSE(journal.follows(r, leaf->transform()));
    EXPECT_EQ(journal.followedBelow(r, b->transform()), 1u);

    // A listed transform that is destroyed leaves a hole, not a dangling entry.
    std::vector<Transform*> listed;
    journal.Take(r, listed);
    twig->transform().setPosition({1, 1, 0});
    EXPECT_TRUE(journal.listed(r, twig->transform()));
    // Destroying leaf takes its child twig with it, and twig is the one that is followed and
    // listed.
    engine::Destroy(leaf);
    eng.Step(0.02f);
    EXPECT_EQ(journal.followedBelow(r, b->transform()), 0u) << "the torn-down branch no longer counts";
    journal.Take(r, listed);
    // Exactly one hole, in the place of twig; leaf was unfollowed earlier and adds nothing.
    EXPECT_EQ(listed, std::vector<Transform*>{nullptr});

    // What the reader made itself and has seen is taken off its list.
    journal.Follow(r, a->transform());
    journal.Take(r, listed);
    a->transform().setPosition({2, 0, 0});
    // Unlist comes after the move, as there is no entry to take off before it.
    journal.Unlist(r, a->transform());
    journal.Take(r, listed);
    // The check holds whether Unlist removes the entry or leaves a null in its place.
    std::erase(listed, nullptr);
    EXPECT_TRUE(listed.empty());
}
