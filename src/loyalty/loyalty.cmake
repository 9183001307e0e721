# Gift certificates: issue, e-mail, redeem, void, expire; certificate types and reports.
# Loyalty-points requests: the request window, its dialog and the background submission.
target_sources(tavolin_core PRIVATE
    loyalty/AwardRules.cpp loyalty/AwardRules.h
    loyalty/CertificateRules.cpp loyalty/CertificateRules.h
)
target_sources(tavolin_ui PRIVATE
    loyalty/AwardSubmission.cpp loyalty/AwardSubmission.h
    loyalty/fAward.cpp loyalty/fAward.h
    loyalty/fAward_Details.cpp loyalty/fAward_Details.h
    loyalty/fAward_NewEdit.cpp loyalty/fAward_NewEdit.h
    loyalty/fCertificate.cpp loyalty/fCertificate.h
    loyalty/fCertificateNew.cpp loyalty/fCertificateNew.h
    loyalty/fCertificateReports.cpp loyalty/fCertificateReports.h
    loyalty/fCertificateTypes.cpp loyalty/fCertificateTypes.h
)
