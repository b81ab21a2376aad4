// The checked floating-point operations: each fault raises its message instead of giving an infinity or
// a NaN.
#include "FloatOps.h"

namespace modeshape {

void RaiseDivisionByZero() { throw Error(kDivisionByZero); }
void RaiseInvalidOperation() { throw Error(kInvalidOperation); }
void RaiseOverflow() { throw Error(kOverflow); }

void RaiseStoreFault(Ext x) {
    if (std::isnan(x))
        RaiseInvalidOperation();
    RaiseOverflow();
}

} // namespace modeshape
