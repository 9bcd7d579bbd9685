// SPDX-License-Identifier: MIT
// The error a media player raises when its sound cannot be opened.
#pragma once

#include <stdexcept>
#include <string>

class EMCIDeviceError : public std::runtime_error {
public:
    explicit EMCIDeviceError(const std::string& message) : std::runtime_error(message) { }
};
