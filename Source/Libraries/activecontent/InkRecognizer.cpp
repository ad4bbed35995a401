// The application's recogniser, installed by the application at start-up.
#include "activecontent/InkRecognizer.h"

IORVELInkRecognizer* pInkRecognizer_G = nullptr;
