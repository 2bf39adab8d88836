#pragma once

/** Prints what the front panel costs the message thread with the software renderer at 860 x 404: one
    full paint, and one revealed timer tick together with the repaints it asks for. Needs a message
    manager. */
void runPanelBench();
