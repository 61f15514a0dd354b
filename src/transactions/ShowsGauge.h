#pragma once

namespace transactions {

// A transaction's window on one gauge. After a refusal the main window calls
// showAsStored on every open one (the core's showAsStored hook): it shows the
// gauge as stored, or closes where what it asks was asked of a state that no
// longer stands.
class ShowsGauge {
  public:
    virtual void showAsStored() = 0;

  protected:
    ~ShowsGauge() = default;
};

} // namespace transactions
