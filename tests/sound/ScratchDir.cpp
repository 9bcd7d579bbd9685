// SPDX-License-Identifier: MIT
#include "ScratchDir.h"

#include <stdexcept>
#include <system_error>

#include <stdlib.h>

ScratchDir::ScratchDir()
{
    std::string pattern = (std::filesystem::temp_directory_path() / "tarquel-XXXXXX").string();
    // mkdtemp overwrites the X's in place, so pattern names the real folder only once this
    // succeeds.
    if (mkdtemp(pattern.data()) == nullptr)
        throw std::runtime_error("mkdtemp failed for " + pattern);
    path_ = pattern;
}

ScratchDir::~ScratchDir()
{
    // Given an error_code, a failed removal doesn't throw out of the destructor.
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}
