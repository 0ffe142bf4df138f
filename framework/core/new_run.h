// The framework's process-wide state that belongs to one run, and how to clear it.
//
// A run is one engine from its boot scene to its end. The service singletons' instances and
// shut-down flags, `GameManager::PlatformReady`, `Gameplay::Instance` and the local outside
// services (with the analytics collection switch) all outlive the engine in the process. A process that runs a second engine (the tests)
// clears them between the two: after the first engine is gone and its outside-service work has
// finished, before the second creates anything. Never while a run uses its services.
#pragma once

namespace Plumvane {

void ResetFrameworkForNewRun();

}  // namespace Plumvane
