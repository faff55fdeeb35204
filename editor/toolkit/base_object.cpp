#include "editor/toolkit/base_object.h"

CMessageResult CBaseObject::notify(CBaseObject*, const char*) { return kMessageUnknown; }
