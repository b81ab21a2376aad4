// The method section: how the numbers of the other sections come about, with the references a checker
// needs to redo them by hand.
#include "Sections.h"

#include "SectionText.h"

namespace modeshape {

namespace {

void CodeClauses(ReportDocument& document, const ReportInput& input) {
    const Spectrum& spectrum = *input.spectrum;
    const CodeDescription* code = SpectrumCode(spectrum);
    if (!code) {
        document.Add(
            Paragraph{"The spectrum is a table of points, linear between them and constant beyond the "
                      "first and the last; it follows no code's formula."});
        return;
    }
    document.Add(Paragraph{"The design spectrum follows " + std::string(code->Title) +
                           ". Its parameters and the clauses that give them:"});
    ReportTable t;
    t.header = {"Parameter", "Clause", "Meaning"};
    t.wrapColumn = 2;
    for (const ParameterDescription& p : code->Parameters)
        t.rows.push_back({std::string(p.Label), std::string(p.Clause), std::string(p.Help)});
    document.Add(std::move(t));
}

} // namespace

void MethodSection(ReportDocument& document, const ReportInput& input) {
    const AnalysisResult& r = *input.result;
    document.Add(Heading{"Method"});
    document.Add(Heading{"Natural vibration modes", 2});
    document.Add(Paragraph{
        "The building is a shear building: storey i has the mass m_i and is joined to the storey below by "
        "the storey stiffness k_i. Its free vibrations satisfy K φ = ω² M φ with the diagonal mass matrix M "
        "and the tridiagonal stiffness matrix K. With the symmetric matrix A = M^-1/2 K M^-1/2 this becomes "
        "the standard eigenproblem A v = ω² v, whose eigenvectors give the mode shapes φ = M^-1/2 v and "
        "whose eigenvalues the periods T = 2π/ω, listed longest first."});
    document.Add(Paragraph{"A is diagonalised by the cyclic Jacobi method: sweeps of plane rotations, each "
                           "zeroing one element above the diagonal, until every off-diagonal element "
                           "vanishes (Rutishauser 1966; Golub and Van Loan, Matrix Computations, 4th ed., "
                           "8.5). This calculation took " +
                           std::to_string(r.Rotations()) + " rotations."});
    document.Add(Paragraph{
        "Each mode shape is normalised so that its largest component is 1 (a shape without a positive "
        "component by its most negative one); the shapes are listed with seven decimals, as the result file "
        "writes them."});
    if (r.Modal()) {
        document.Add(Heading{"Modal properties", 2});
        document.Add(Paragraph{
            "For a uniform base excitation, r a vector of ones: the excitation L_n = φ_nᵀ M r, the "
            "generalised "
            "mass M_n = φ_nᵀ M φ_n, the participation factor Γ_n = L_n / M_n (signed, it depends on the "
            "shape's scaling) and the effective mass L_n² / M_n, which does not; the effective masses of all "
            "modes add up to the total mass. A code's usual target is a cumulative effective mass of 90 % "
            "(EN 1998-1, 4.3.3.3.1; Chopra, Dynamics of Structures, 13.2)."});
    }
    if (r.Response()) {
        document.Add(Heading{"Response spectrum", 2});
        document.Add(Paragraph{
            "Mode n reads the spectral value S(T_n) as a fraction of g; its acceleration is "
            "Sa_n = S(T_n) · scale · g. Its storey forces are F_in = Γ_n φ_in m_i Sa_n, its displacements "
            "u_in = Γ_n φ_in Sa_n / ω_n², the shear of storey i is the sum of the forces from storey i up "
            "and "
            "the drift is u_in − u_(i−1)n; its base shear is its effective mass times Sa_n. Each response is "
            "combined over the modes on its own, by SRSS, √(Σ R_n²), or by CQC, √(Σ_j Σ_k ρ_jk R_j R_k) with "
            "the correlation ρ_jk = 8ζ² (1 + r) r^1.5 / ((1 − r²)² + 4ζ² r (1 + r)²), r = ω_j/ω_k, for equal "
            "modal damping ζ (Der Kiureghian 1981; Wilson, Der Kiureghian and Bayo 1981)."});
        CodeClauses(document, input);
    }
}

} // namespace modeshape
