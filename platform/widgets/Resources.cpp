/*
 * Maps resource names to views of their bytes; names are copied into the map, the bytes are not.
 */
#include "Resources.h"

#include <map>

namespace {

std::map<std::string, std::span<const unsigned char>, std::less<>>& Registry()
{
    // Built at the first call, so registrations during static initialisation find it ready.
    static std::map<std::string, std::span<const unsigned char>, std::less<>> registry;
    return registry;
}

} // namespace

void RegisterResource(std::string_view name, std::span<const unsigned char> bytes)
{
    Registry().insert_or_assign(std::string(name), bytes);
}

std::span<const unsigned char> FindResource(std::string_view name)
{
    const auto found = Registry().find(name);
    return found == Registry().end() ? std::span<const unsigned char>{} : found->second;
}
