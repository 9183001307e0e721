# Gift certificates: issue, e-mail, redeem, void, expire; certificate types and reports.
target_sources(tavolin_core PRIVATE
    loyalty/CertificateRules.cpp loyalty/CertificateRules.h
)
target_sources(tavolin_ui PRIVATE
    loyalty/fCertificate.cpp loyalty/fCertificate.h
    loyalty/fCertificateNew.cpp loyalty/fCertificateNew.h
    loyalty/fCertificateReports.cpp loyalty/fCertificateReports.h
    loyalty/fCertificateTypes.cpp loyalty/fCertificateTypes.h
)
