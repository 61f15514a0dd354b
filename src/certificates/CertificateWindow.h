#pragma once

// The certificate-file window.
void showWindowKS();
