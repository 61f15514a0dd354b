#pragma once

namespace transactions {

// A transaction's window on one gauge. After a refusal the core's
// showAsStored hook calls showAsStored on every open one, then shows the
// gauge on the main window's tabs, then calls closeAsStored: a window either
// shows the gauge as stored, or closes where what it asks was asked of a
// state that no longer stands. Closing comes last, so that nothing the main
// window reads runs the loop while the closed window is still on the stack.
class ShowsGauge {
  public:
    // Whether the refusal on the gauge (its id; 0 where not known) touches
    // this window: a modal one was the refused one itself, a wizard left
    // open beside the main window keeps its entries for another gauge.
    virtual bool concerns(int /*gaugeId*/) const { return true; }
    virtual void showAsStored() {}
    virtual void closeAsStored() {}

  protected:
    ~ShowsGauge() = default;
};

} // namespace transactions
