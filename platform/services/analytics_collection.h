// The primary analytics service's data-collection switch.
//
// Off until the start-up sequence turns it on, once the dependency check reports the platform's
// dependencies available; while it is off the service collects nothing (primary_analytics.h).
// Safe from any thread (the check's continuation may run on a worker): the switch is an atomic,
// and the trace line
//   {"ev":"call","svc":"analytics","fn":"SetAnalyticsCollectionEnabled","args":[true]}
// and the service's record {"call":"SetAnalyticsCollectionEnabled","enabled":true} are posted
// to the running engine's main thread (written at step 1 of the next frame).
#pragma once

namespace engine::services::analytics {

void SetAnalyticsCollectionEnabled(bool enabled);
bool analyticsCollectionEnabled();
// Back to off, between runs in one process (tests).
void resetAnalyticsCollection();

}  // namespace engine::services::analytics
