/*
 * Linear lookups over lists that may have null slots, which the searches pass over; the pointers
 * returned stay owned by the list.
 */
#pragma once
// Small operations over the owning lists of map objects. T must offer GetId().
#include <algorithm>
#include <memory>
#include <vector>

template <class T>
T* ObjectAt(const std::vector<std::unique_ptr<T>>& list, long long index) {
    // The index is tested while still signed: a -1 cast to size_t first would become a huge
    // number.
    if (index < 0 || index >= static_cast<long long>(list.size())) return nullptr;
    return list[static_cast<size_t>(index)].get();
}

template <class T>
T* FindObjectByData(const std::vector<std::unique_ptr<T>>& list, long long id) {
    for (const auto& object : list)
        if (object && object->GetId() == id) return object.get();
    return nullptr;
}

// `any` lets the first object replace the starting 0, so ids -5 and -3 give -3; an empty list
// gives 0.
template <class T>
long long MaxObjectId(const std::vector<std::unique_ptr<T>>& list) {
    long long best = 0;
    bool any = false;
    for (const auto& object : list) {
        if (!object) continue;
        long long id = object->GetId();
        if (!any || id > best) best = id;
        any = true;
    }
    return any ? best : 0;
}

template <class T>
bool IsIdFree(const std::vector<std::unique_ptr<T>>& list, long long id) {
    return FindObjectByData(list, id) == nullptr;
}
