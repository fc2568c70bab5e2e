#include "routes/Routes.h"

#include "Service.h"
#include "StandinState.h"

namespace Routes {

void backend(Service &service)
{
    (void)service;
}

} // namespace Routes
