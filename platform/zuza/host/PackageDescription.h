#pragma once
// What a package's description tells the platform: the actions that reach
// each of libTervane's components.
namespace zuza::host {

// The name the platform knows libTervane's package by.
inline constexpr const char* kPackageName = "RuvZeltoSync";

// Declares every component of the package with the platform.
void declareTervanePackage();

} // namespace zuza::host
