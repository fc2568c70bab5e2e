#include "routes/Routes.h"

#include "Service.h"
#include "StandinState.h"

namespace Routes {

void spotify(Service &service)
{
    (void)service;
}

} // namespace Routes
