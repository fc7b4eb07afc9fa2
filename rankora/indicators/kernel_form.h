// Which form of the kernels the computations use. The plain forms evaluate every value from
// its definition, as often as it is asked for; the fast forms run a recursion once per series
// and keep its values, and reuse weights and per-bar values that do not change. Both forms
// give the same bits: the plain ones are the reference that the fast ones are checked against.
#pragma once

enum class KernelForm { plain, fast };

// The form in use; the program runs the fast forms.
KernelForm kernelForm();
void setKernelForm(KernelForm form);
