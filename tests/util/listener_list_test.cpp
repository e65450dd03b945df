#include "engine/util/listener_list.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using eng::ListenerList;
using Fn = std::function<void()>;
using Calls = std::vector<std::string>;

// Three listeners "a", "b", "c" (keyed by their names); during the first dispatch one of them does
// `act` to the list. What is called in that dispatch, and in the next one.
TEST(ListenerList, ChangesDuringADispatch) {
    struct Case {
        const char* what;
        const char* actor;
        std::function<void(ListenerList<Fn>&, Calls&)> act;
        Calls first, second;
    };
    const Case cases[] = {
        {"a removes b, later in the list",
         "a",
         [](ListenerList<Fn>& l, Calls&) { l.remove("b"); },
         {"a", "c"},
         {"a", "c"}},
        {"b removes itself",
         "b",
         [](ListenerList<Fn>& l, Calls&) { l.remove("b"); },
         {"a", "b", "c"},
         {"a", "c"}},
        {"c removes a, already called",
         "c",
         [](ListenerList<Fn>& l, Calls&) { l.remove("a"); },
         {"a", "b", "c"},
         {"b", "c"}},
        {"a clears the list", "a", [](ListenerList<Fn>& l, Calls&) { l.clear(); }, {"a"}, {}},
        {"a adds d",
         "a",
         [](ListenerList<Fn>& l, Calls& calls) { l.add([&calls] { calls.push_back("d"); }, "d"); },
         {"a", "b", "c"},
         {"a", "b", "c", "d"}},
        {"a adds again with b's key",
         "a",
         [](ListenerList<Fn>& l, Calls& calls) { l.add([&calls] { calls.push_back("b2"); }, "b"); },
         {"a", "b", "c"},
         {"a", "b", "c"}},
        {"a removes b and adds it anew",
         "a",
         [](ListenerList<Fn>& l, Calls& calls) {
             l.remove("b");
             l.add([&calls] { calls.push_back("b2"); }, "b");
         },
         {"a", "c"},
         {"a", "c", "b2"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ListenerList<Fn> list;
        Calls calls;
        bool acted = false;
        for (const char* name : {"a", "b", "c"}) {
            list.add(
                [&, name] {
                    calls.push_back(name);
                    if (name == std::string(c.actor) && !acted) {
                        acted = true;
                        c.act(list, calls);
                    }
                },
                name);
        }
        list.dispatch([](const Fn& fn) { fn(); });
        EXPECT_EQ(calls, c.first);
        calls.clear();
        list.dispatch([](const Fn& fn) { fn(); });
        EXPECT_EQ(calls, c.second);
    }
}

TEST(ListenerList, AClaimStopsTheDispatchOnlyWhenTheCallReturnsABool) {
    ListenerList<std::function<bool(int)>> list;
    Calls calls;
    for (const char* name : {"a", "b", "c"})
        list.add([&calls, name](int claimer) {
            calls.push_back(name);
            return claimer == name[0];
        });
    EXPECT_TRUE(list.dispatch([](const auto& fn) { return fn('b'); }));
    EXPECT_EQ(calls, (Calls{"a", "b"}));
    calls.clear();
    EXPECT_FALSE(list.dispatch([](const auto& fn) { return fn('x'); }));
    EXPECT_EQ(calls, (Calls{"a", "b", "c"}));
    // A call that returns nothing never stops: every listener gets the event, whoever handles it.
    calls.clear();
    bool handled = false;
    EXPECT_FALSE(list.dispatch([&](const auto& fn) { handled = fn('a') || handled; }));
    EXPECT_TRUE(handled);
    EXPECT_EQ(calls, (Calls{"a", "b", "c"}));
}

// A snapshot taken before the change sees what was registered then, minus what has been removed since.
TEST(ListenerList, SnapshotTakenEarlierAndMark) {
    ListenerList<Fn> list;
    Calls calls;
    const auto named = [&calls](const char* name) { return [&calls, name] { calls.push_back(name); }; };
    list.add(named("a"));
    const auto b = list.add(named("b"));
    const auto mark = list.mark();
    list.add(named("c"));
    const auto early = list.snapshot(mark);
    list.add(named("d"));
    list.remove(b);
    early.dispatch([](const Fn& fn) { fn(); });
    EXPECT_EQ(calls, (Calls{"a"}));
    calls.clear();
    list.dispatch([](const Fn& fn) { fn(); });
    EXPECT_EQ(calls, (Calls{"a", "c", "d"}));
}

TEST(ListenerList, IdsBelongToTheirList) {
    ListenerList<Fn> one, two;
    const Fn nothing = [] {};
    EXPECT_EQ(one.add(nothing), 1u);
    EXPECT_EQ(one.add(nothing, "k"), 2u);
    EXPECT_EQ(two.add(nothing), 1u);       // each list counts on its own
    EXPECT_EQ(one.add(nothing, "k"), 2u);  // keyed: the registered one
    EXPECT_EQ(one.add(Fn{}), 0u);          // no callable, no listener
    EXPECT_EQ(one.size(), 2u);

    EXPECT_TRUE(one.remove(1));
    EXPECT_TRUE(two.contains(1));  // the other list's listener 1 is another listener
    EXPECT_FALSE(one.remove(1));
    EXPECT_FALSE(one.remove(0));
    EXPECT_FALSE(one.remove(""));
    EXPECT_FALSE(one.remove("unknown"));
    EXPECT_TRUE(one.remove("k"));
    EXPECT_TRUE(one.empty());
    EXPECT_EQ(one.add(nothing, "k"), 3u);  // an id is never given again
    EXPECT_FALSE(one.contains(2));
}

// A listener that removes itself (or the list cleared under it) keeps running on a callable that is
// still alive; the callable goes when the dispatch is over. Under AddressSanitizer this also shows that
// nothing is read from a freed callable.
TEST(ListenerList, RemovedCallableLivesUntilTheDispatchEnds) {
    for (bool clear : {false, true}) {
        SCOPED_TRACE(clear ? "clear" : "remove itself");
        ListenerList<Fn> list;
        auto token = std::make_shared<std::string>("captured");
        std::weak_ptr<std::string> watch = token;
        std::string seen;
        bool aliveAfterRemoval = false;
        std::uint64_t id = 0;
        id = list.add([&, token] {
            if (clear)
                list.clear();
            else
                list.remove(id);
            aliveAfterRemoval = !watch.expired();
            seen = *token;
        });
        token.reset();
        list.dispatch([](const Fn& fn) { fn(); });
        EXPECT_TRUE(aliveAfterRemoval);
        EXPECT_EQ(seen, "captured");
        EXPECT_TRUE(watch.expired());
        EXPECT_TRUE(list.empty());
    }
}

}  // namespace
