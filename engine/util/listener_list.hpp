#pragma once
// An ordered list of listeners of one kind, with ids of its own.
//
// Listeners are called in order of registration. Every add gets a new id from this list, from 1 up,
// never 0 and never given again; two lists hand out the same ids independently, so a handle names a
// listener only together with its list. With a non-empty key, adding while a listener with that key is
// registered is a no-op that gives back the registered id. Removing an unknown id or key is a no-op.
//
// A dispatch works on a snapshot of the list: a listener added after the snapshot was taken is not in
// it (it runs from the next dispatch on); one removed meanwhile — itself, one later in the list, or all
// of them through clear() — is not called later in it. The snapshot shares each callable, so a listener
// may remove itself: its callable stays alive until it returns and the snapshot goes.
//
// mark() is the id the next add will get; snapshot(mark) leaves out every listener added since.
#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

namespace eng {

// What the game holds for a listener: its id in its list (0: none). The tag gives each list's handles a
// type of their own, so that one list's handle cannot be handed to another list by mistake.
template <class Tag>
struct ListenerHandle {
    std::uint64_t id = 0;
};

template <class Fn>
class ListenerList {
    struct Entry {
        std::uint64_t id = 0;
        std::string key;
        Fn fn;
        bool registered = true;
    };

  public:
    using Id = std::uint64_t;

    class Snapshot {
      public:
        bool empty() const { return entries_.empty(); }

        // Calls call(fn) for every listener of the snapshot that is still registered, in order. When
        // call returns a bool, true stops the dispatch there (the event is claimed); dispatch returns
        // whether it stopped so.
        template <class Call>
        bool dispatch(Call&& call) const {
            for (const std::shared_ptr<const Entry>& e : entries_) {
                if (!e->registered) continue;
                if constexpr (std::is_void_v<std::invoke_result_t<Call&, const Fn&>>) {
                    call(e->fn);
                } else if (call(e->fn)) {
                    return true;
                }
            }
            return false;
        }

      private:
        friend class ListenerList;
        std::vector<std::shared_ptr<const Entry>> entries_;
    };

    ListenerList() = default;
    // A list is owned by one place (its ids would mean nothing in a copy).
    ListenerList(const ListenerList&) = delete;
    ListenerList& operator=(const ListenerList&) = delete;
    ~ListenerList() { clear(); }

    // The new listener's id; 0 for an empty callable. With a key already registered, that listener's id.
    Id add(Fn fn, std::string key = {}) {
        if (!fn) return 0;
        if (!key.empty()) {
            for (const auto& e : entries_)
                if (e->key == key) return e->id;
        }
        auto e = std::make_shared<Entry>();
        e->id = nextId_++;
        e->key = std::move(key);
        e->fn = std::move(fn);
        entries_.push_back(std::move(e));
        return entries_.back()->id;
    }

    bool remove(Id id) {
        if (id == 0) return false;
        for (auto it = entries_.begin(); it != entries_.end(); ++it)
            if ((*it)->id == id) return erase(it);
        return false;
    }

    bool remove(std::string_view key) {
        if (key.empty()) return false;
        for (auto it = entries_.begin(); it != entries_.end(); ++it)
            if ((*it)->key == key) return erase(it);
        return false;
    }

    void clear() {
        for (auto& e : entries_) e->registered = false;
        entries_.clear();
    }

    bool contains(Id id) const {
        if (id == 0) return false;
        for (const auto& e : entries_)
            if (e->id == id) return true;
        return false;
    }

    std::size_t size() const { return entries_.size(); }
    bool empty() const { return entries_.empty(); }

    Id mark() const { return nextId_; }

    // The listeners registered now, or only those added before `mark`.
    Snapshot snapshot(Id mark = std::numeric_limits<Id>::max()) const {
        Snapshot s;
        s.entries_.reserve(entries_.size());
        for (const auto& e : entries_) {
            if (e->id >= mark) break;  // ids rise along the list
            s.entries_.push_back(e);
        }
        return s;
    }

    // One dispatch over the listeners registered now (see Snapshot::dispatch).
    template <class Call>
    bool dispatch(Call&& call) const {
        return snapshot().dispatch(std::forward<Call>(call));
    }

  private:
    bool erase(typename std::vector<std::shared_ptr<Entry>>::iterator it) {
        (*it)->registered = false;
        entries_.erase(it);
        return true;
    }

    std::vector<std::shared_ptr<Entry>> entries_;
    Id nextId_ = 1;
};

}  // namespace eng
