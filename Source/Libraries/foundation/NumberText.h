// Numbers as our files, messages and logs write them: ASCII digits with a
// point, whatever the process's locale, through std::to_chars.
#pragma once

#include <initializer_list>
#include <string>

// "%.Nf", with N between 0 and 40; every finite double fits, however
// large ("inf" and "nan" as to_chars writes them).
void AppendFixed(std::string& text, double value, int decimals);
// The values as AppendFixed writes them, the separator between them: the
// argument lists of transforms ("1.50,2.00"), rectangles ("1 2 3 4").
void AppendFixedList(std::string& text, std::initializer_list<double> values, int decimals, char separator);
// The shortest text that reads back as the same value. The float overload
// gives the float's own shortest text ("0.1", not "0.10000000149011612").
void AppendShortest(std::string& text, double value);
void AppendShortest(std::string& text, float value);
void AppendInteger(std::string& text, long long value);
// Lower-case hex digits without a prefix.
void AppendHex(std::string& text, unsigned long long value);
// The value of an ASCII hex digit of either case; -1 for any other character.
int HexDigitValue(char c);

std::string FixedText(double value, int decimals);
std::string IntegerText(long long value);
