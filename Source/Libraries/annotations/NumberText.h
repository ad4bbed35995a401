// Numbers as the page XML writes them inside longer attribute values: two
// decimals and a point, whatever the process's locale.
#pragma once

#include <string>

void AppendFixed2(std::string& text, float value);
void AppendInteger(std::string& text, long long value);
