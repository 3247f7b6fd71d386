// The program's named resources (form descriptions, the main icon), compiled
// into the executable and registered by name at start-up.
#pragma once

#include <span>
#include <string>
#include <string_view>

// Registers bytes under name, replacing an earlier registration. The bytes
// must outlive every lookup.
void RegisterResource(std::string_view name, std::span<const unsigned char> bytes);

// The bytes registered under name; an empty span when there are none.
std::span<const unsigned char> FindResource(std::string_view name);

// Registers the resource at static initialisation time.
struct ResourceRegistration {
    ResourceRegistration(std::string_view name, std::span<const unsigned char> bytes) { RegisterResource(name, bytes); }
};
