// The keys of the programs in the gallery's list of running program
// versions, which item requirements name.
#pragma once

struct CGalleryProgramVersions
{
    static constexpr const char16_t* Vantrica = u"x-quelbrix-vantrica";
};
