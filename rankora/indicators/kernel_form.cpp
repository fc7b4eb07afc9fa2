/*
 * Keeps one program-wide setting, fast until setKernelForm replaces it for later calls.
 */
#include "rankora/indicators/kernel_form.h"

namespace {

KernelForm form_in_use = KernelForm::fast;

}  // namespace

KernelForm kernelForm() {
    return form_in_use;
}

void setKernelForm(KernelForm form) {
    form_in_use = form;
}
