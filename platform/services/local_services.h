// The outside services of one run, and how to start the next run with fresh ones.
//
// Each service (primary analytics, design events, attribution, remote configuration, the ad
// network) is process-wide and made on first use from the services settings in use
// (settings.h). A process that runs a second engine (the tests) calls resetLocalServices()
// between the two, after the first engine is gone and Executor::global().waitIdle() has
// returned, so that the second run starts with services that have received nothing, read the
// settings in use then, and hold no handlers of the first run's components.
#pragma once

namespace engine::services {

void resetLocalServices();

}  // namespace engine::services
