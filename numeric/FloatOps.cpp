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
