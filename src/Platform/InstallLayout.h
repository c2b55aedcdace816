#pragma once

#include <QString>
#include <QStringView>

// Where the application's own files lie beside the running program, in either of the two trees it
// runs from:
//
//   installed   <prefix>/bin/kestro               the application
//               <prefix>/libexec/kestro           helper programs (kestro-terminal, agent-desktop)
//               <prefix>/share/kestro             resources; translations in its "translations"
//   build       <build>/...                       the application and the tests, anywhere below
//               <build>/libexec/kestro            the helper programs, built there
//               <build>/share/kestro              the resources the build writes
//
// The installed tree is recognised by its helpers or resources folder beside the program's
// folder; otherwise a build tree by its marker file (a regular file of this user's) in the
// program's folder or up to three folders above it; otherwise the program counts as installed. So
// a tree installed for packaging inside the build folder is still an installed tree. The folder
// names under the prefix are those the build installs to. Nothing is cached and nothing is made:
// each answer is path arithmetic and a few file tests.
class InstallLayout
{
public:
    // The file at the top of every build tree.
    static constexpr auto buildTreeMarker = "kestro-build-tree";

    enum class Tree
    {
        installed,
        build,
    };

    // The layout around the running program.
    static InstallLayout current();
    // The layout around a program in `programFolder`.
    static InstallLayout around(const QString& programFolder);

    Tree tree() const { return m_tree; }
    // The prefix of an installed tree, or the top of a build tree.
    const QString& root() const { return m_root; }
    // The folder of the helper programs.
    QString helpersDir() const;
    // A helper program's path in that folder, whether or not it is there.
    QString helperProgram(QStringView name) const;
    QString resourcesDir() const;
    QString translationsDir() const;

private:
    InstallLayout(Tree tree, QString root);

    Tree m_tree;
    QString m_root;
};
