/*
 * Gives messages a default answer: ignored and reported as unknown.
 */
#include "editor/toolkit/base_object.h"

namespace grizzlewick {

CMessageResult CBaseObject::notify(CBaseObject*, const char*) { return kMessageUnknown; }

}  // namespace grizzlewick
