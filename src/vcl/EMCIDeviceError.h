// SPDX-License-Identifier: MIT
// The error a media player raises when its sound cannot be opened.
#pragma once

#include <stdexcept>
#include <string>

class EMCIDeviceError : public std::runtime_error {
public:
    explicit EMCIDeviceError(const std::string& message) : std::runtime_error(message) { }
};

// The report of a sound that cannot be opened: No se puede abrir el sonido "NAME": REASON
inline std::string CannotOpenText(const std::string& fileName, const std::string& reason)
{
    return "No se puede abrir el sonido \"" + fileName + "\": " + reason;
}

inline EMCIDeviceError CannotOpen(const std::string& fileName, const std::string& reason)
{
    return EMCIDeviceError(CannotOpenText(fileName, reason));
}

// Whether `text` begins as that report does, for a sound of any name.
inline bool IsCannotOpen(const std::string& text)
{
    const std::string blank = CannotOpenText("", "");
    const std::size_t name = blank.find('"') + 1;
    return text.compare(0, name, blank, 0, name) == 0 && text.find("\": ", name) != std::string::npos;
}
