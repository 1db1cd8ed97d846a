// Observers of a core object, told in the order they were added. An
// observer may add or remove observers while it is being told: the ones
// present when the notice began are told.
#pragma once

#include <functional>
#include <utility>
#include <vector>

namespace fadewise {

template <typename... Args>
class ObserverList {
public:
    using Observer = std::function<void(Args...)>;

    // Returns an id for Remove.
    int Add(Observer observer) {
        entries_.push_back({nextId_, std::move(observer)});
        return nextId_++;
    }
    void Remove(int id) {
        std::erase_if(entries_, [id](const Entry& e) { return e.id == id; });
    }
    void Notify(Args... args) const {
        const auto entries = entries_;
        for (const Entry& e : entries) e.observer(args...);
    }

private:
    struct Entry {
        int id;
        Observer observer;
    };
    std::vector<Entry> entries_;
    int nextId_ = 1;
};

}  // namespace fadewise
