// The host operations that the recorded transcripts fire on a movie's player
// container ("host container.OnPenDown 1 2 255|0|0|3|2" ...), for the tests
// that replay them through a container.
#pragma once

#include "activecontent/TestSupport/MovieTranscript.h"

#include <string>

class IFlashInterface;
class IFlashParent;

// Fires the recorded operation name with its text on the container, whose
// movie has content id id ("@8" after a name addresses content id 8);
// false for a name that is no container operation.
bool FireContainerOperation(IFlashInterface& container, IFlashParent& parent, int id, const std::string& name,
                            const std::string& text);

// Lets the player fire every container operation on the container.
void AddContainerOperations(CTranscriptPlayer& player, IFlashInterface& container, IFlashParent& parent);
