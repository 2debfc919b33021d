#pragma once

class TMainForm;

// Names the window's controls for screen readers: the input box after the question its group
// asks, and each value label after the caption shown beside it, so that the caption and the
// value are read as one ("UID: 807").
void DescribeForScreenReaders(TMainForm& form);
