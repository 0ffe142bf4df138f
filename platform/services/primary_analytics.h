// The primary analytics service: named events with text parameters, a user id, and the
// data-collection switch (analytics_collection.h).
//
// The public calls are the service's interface; each is traced as a `call` line (svc
// "analytics") and then handed to the implementation in use. The implementation in use is
// process-wide: the local one by default, which keeps what it collects in the data folder
// (record_file.h, "services/analytics.jsonl"):
//   {"frame":..,"time":..,"call":"LogEvent","name":"ad_rw_clicked","parameters":[{"place":"shop"}]}
//   {"frame":..,"time":..,"call":"SetUserId","user_id":"..."}
// While data collection is off the local service collects nothing (the call is still traced).
//
// Failures: LogEvent returns the service's error, with its full description, for the caller to
// report; the local service fails when its record cannot be written. Main thread only (the
// collection switch alone may be thrown from any thread).
#pragma once

#include <memory>
#include <string>
#include <vector>

namespace engine::services::analytics {

// A parameter of an event: a text name with a text value.
struct Parameter {
  std::string name;
  std::string value;
  bool operator==(const Parameter&) const = default;
};

struct [[nodiscard]] CallResult {
  std::string error;  // the failure's full description; empty on success
  bool ok() const { return error.empty(); }
};

class PrimaryAnalytics {
 public:
  virtual ~PrimaryAnalytics() = default;

  CallResult LogEvent(const std::string& name);
  CallResult LogEvent(const std::string& name, const std::vector<Parameter>& parameters);
  void SetUserId(const std::string& userId);

 protected:
  // `parameters` is null for an event logged by name alone.
  virtual CallResult doLogEvent(const std::string& name, const std::vector<Parameter>* parameters) = 0;
  virtual void doSetUserId(const std::string& userId) = 0;
};

// The local service.
class LocalPrimaryAnalytics final : public PrimaryAnalytics {
 public:
  const std::string& userId() const { return userId_; }

 protected:
  CallResult doLogEvent(const std::string& name, const std::vector<Parameter>* parameters) override;
  void doSetUserId(const std::string& userId) override;

 private:
  std::string userId_;
};

// The service in use; a LocalPrimaryAnalytics until setPrimary installs another.
PrimaryAnalytics& primary();
// Installs a service (null: a fresh local one) and returns the previous one.
std::unique_ptr<PrimaryAnalytics> setPrimary(std::unique_ptr<PrimaryAnalytics> service);

}  // namespace engine::services::analytics
