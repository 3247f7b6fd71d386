// The tables that map the names a form description may use to what they
// stand for (colours, charsets, font styles, component classes) all have
// this one shape and one lookup.
#pragma once

#include <algorithm>
#include <iterator>
#include <optional>
#include <string_view>

template <class Value>
struct Named {
    std::string_view name;
    Value value;
};

// The value that name stands for in table, or nothing.
template <class Value, std::size_t Size>
std::optional<Value> FindByName(const Named<Value> (&table)[Size], std::string_view name)
{
    const auto found =
        std::find_if(std::begin(table), std::end(table), [&](const Named<Value>& entry) { return entry.name == name; });
    if (found == std::end(table)) return std::nullopt;
    return found->value;
}
